/*
 * Registers a factory for this transformer by name, then turns a shots-left count into its digits
 * or into the localized unlimited text.
 */
#include "ShotsLeftToStringTransformer.h"

#include <KorvelleAssert.h>
#include <Localization.h>
#include <ValueTransformerRegistry.h>

#include <QString>

void ShotsLeftToStringTransformer::registerTransformer()
{
    ValueTransformerRegistry::registerFactory(QStringLiteral("ShotsLeftToStringTransformer"), [] {
        return std::make_shared<ShotsLeftToStringTransformer>();
    });
}

QVariant ShotsLeftToStringTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    KORVELLE_PARAMETER_ASSERT(isNumber(value), {});
    const qint64 shots = value.toLongLong();
    // Only the exact UnlimitedShots value gets the text. Any other count, negative or not, prints
    // as plain digits.
    if (shots == UnlimitedShots)
        return LocalizedString("Unlimited shots string");
    return QString::number(shots);
}
