#pragma once

#include "BaseTransformer.h"

// Texts of the shutter speed: "3''2" is 3.2 seconds, fractions for short times, 0x0C is
// bulb; twin codes of one marked value differ by a trailing blank (kEdsPropID_Tv).
class TvTransformer : public BaseTransformer
{
public:
    static constexpr Code BulbCode = 0x0C;

    TvTransformer();
};
