#pragma once

#include "BaseTransformer.h"

// Texts of the autofocus mode (kEdsPropID_AFMode).
class AfModeTransformer : public BaseTransformer
{
public:
    AfModeTransformer();
};
