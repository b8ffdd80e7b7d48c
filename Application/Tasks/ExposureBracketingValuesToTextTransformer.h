#pragma once

#include <ValueTransformer.h>

#include <QVariantList>

// A list of planned exposures (maps with "tv" and/or "av" codes) as the exposure-bracketing
// pane shows it: the "Exposure Bracketing Description" text with the number of exposures and
// "(shutter speed-aperture), " for each, a missing or unknown part as the "Auto Parameter"
// text. No value or an empty list gives no result. Forward only. Registered as
// "ExposureBracketingValuesToTextTransformer".
class ExposureBracketingValuesToTextTransformer : public ValueTransformer
{
public:
    static void registerTransformer();
    // The description of `exposures`, also of none (the number 0 and no list).
    static QString description(const QVariantList &exposures);

    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};
