/*
 * Registers a factory under its class name; transformedValue maps a digit count N to 10^N − 1.
 */
#include "CounterNumOfDigitsToMaxValueTransformer.h"

#include <KorvelleAssert.h>
#include <ValueTransformerRegistry.h>

#include <cmath>

void CounterNumOfDigitsToMaxValueTransformer::registerTransformer()
{
    ValueTransformerRegistry::registerFactory(QStringLiteral("CounterNumOfDigitsToMaxValueTransformer"), [] {
        return std::make_shared<CounterNumOfDigitsToMaxValueTransformer>();
    });
}

QVariant CounterNumOfDigitsToMaxValueTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    KORVELLE_PARAMETER_ASSERT(isNumber(value), {});
    // Example: 3 digits give 999.0; a non-number fails the assertion and yields an empty value.
    return std::pow(10.0, value.toDouble()) - 1.0;
}
