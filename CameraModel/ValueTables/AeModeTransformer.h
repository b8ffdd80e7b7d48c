#pragma once

#include "BaseTransformer.h"

// Texts of the AE mode (the mode dial) (kEdsPropID_AEMode).
class AeModeTransformer : public BaseTransformer
{
public:
    AeModeTransformer();
};
