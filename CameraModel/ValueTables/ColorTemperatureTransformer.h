#pragma once

#include "BaseTransformer.h"

// Texts of the colour temperature chosen with the "Color temperature" white balance: the
// camera's Kelvin values, 2500 K to 10000 K in steps of 100 (kEdsPropID_ColorTemperature).
class ColorTemperatureTransformer : public BaseTransformer
{
public:
    ColorTemperatureTransformer();
};
