#pragma once

#include "BaseTransformer.h"

// Texts of the metering mode (kEdsPropID_MeteringMode).
class MeteringModeTransformer : public BaseTransformer
{
public:
    MeteringModeTransformer();
};
