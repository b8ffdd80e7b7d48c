#pragma once

#include "BaseTransformer.h"

// Texts of the aperture: f-numbers with one decimal; twin codes of one marked value differ
// by a trailing blank (kEdsPropID_Av).
class AvTransformer : public BaseTransformer
{
public:
    AvTransformer();
};
