#pragma once

#include "BaseTransformer.h"

// Texts of the exposure-bracketing mode (the program's own codes).
class ExposureBracketingModeTransformer : public BaseTransformer
{
public:
    ExposureBracketingModeTransformer();
};
