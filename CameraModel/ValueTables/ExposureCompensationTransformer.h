#pragma once

#include "BaseTransformer.h"

// Texts of the exposure compensation: eighths of a stop in one byte, negative values as the
// byte's two's complement (0xFD is -1/3) (kEdsPropID_ExposureCompensation).
class ExposureCompensationTransformer : public BaseTransformer
{
public:
    ExposureCompensationTransformer();
};
