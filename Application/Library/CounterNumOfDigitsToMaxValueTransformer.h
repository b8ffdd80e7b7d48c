#pragma once

#include <ValueTransformer.h>

// The largest counter value the template editor offers for N digits: 10^N - 1, as a
// floating-point number. No reverse mapping. Registered as "CounterNumOfDigitsToMaxValueTransformer".
class CounterNumOfDigitsToMaxValueTransformer : public ValueTransformer
{
public:
    static void registerTransformer();

    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<double>(); }
};
