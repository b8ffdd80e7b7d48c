#pragma once

#include "BaseTransformer.h"

// Texts of the exposure-bracketing increment (the program's own codes).
class ExposureBracketingIncrementTransformer : public BaseTransformer
{
public:
    ExposureBracketingIncrementTransformer();
};
