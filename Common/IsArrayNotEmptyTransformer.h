#pragma once

#include "ValueTransformer.h"

// Tells whether a list holds anything; ties a control's availability to the camera
// offering values. Nothing gives nothing (controls read it as false); a list gives a
// bool. No reverse conversion.
class IsArrayNotEmptyTransformer : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    QMetaType transformedValueType() const override { return QMetaType::fromType<bool>(); }
};
