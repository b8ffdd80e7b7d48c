#pragma once

#include <ValueTransformer.h>

// The number of shots left of an interval run as text: its decimal digits, or the "Unlimited
// shots string" text for the count a weekday run reports (UnlimitedShots). No value gives no
// result. Forward only. Registered as "ShotsLeftToStringTransformer".
class ShotsLeftToStringTransformer : public ValueTransformer
{
public:
    static constexpr qint64 UnlimitedShots = 2147483647;

    static void registerTransformer();

    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<QString>(); }
};
