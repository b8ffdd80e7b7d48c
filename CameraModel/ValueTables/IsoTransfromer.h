#pragma once

#include "BaseTransformer.h"

// Texts of the ISO speed (0x48 is ISO 100, 8 per stop) (kEdsPropID_ISOSpeed).
class IsoTransfromer : public BaseTransformer
{
public:
    IsoTransfromer();
};

using IsoTransformer = IsoTransfromer;
