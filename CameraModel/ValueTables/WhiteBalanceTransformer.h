#pragma once

#include "BaseTransformer.h"

// Texts of the white balance; the two all-ones codes name modes, not an unknown value
// (kEdsPropID_WhiteBalance).
class WhiteBalanceTransformer : public BaseTransformer
{
public:
    WhiteBalanceTransformer();
};
