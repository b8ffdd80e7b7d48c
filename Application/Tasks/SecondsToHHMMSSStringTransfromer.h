#pragma once

#include <ValueTransformer.h>

// Seconds as "HH:MM:SS" (whole seconds, hours not wrapped: 3725 gives "01:02:05", 90000 gives
// "25:00:00"); a negative count shows as "00:00:00". No value gives no result. Forward only.
// Registered as "SecondsToHHMMSSStringTransfromer".
class SecondsToHHMMSSStringTransfromer : public ValueTransformer
{
public:
    static void registerTransformer();

    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};
