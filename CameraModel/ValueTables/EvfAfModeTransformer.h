#pragma once

#include "BaseTransformer.h"

// Texts of the live-view autofocus mode; 0x555 ("Manual Mode") is the program's own code for
// focusing by hand (kEdsPropID_Evf_AFMode).
class EvfAfModeTransformer : public BaseTransformer
{
public:
    // Focusing by hand: the program's own choice, never sent to the camera.
    static constexpr Code ManualModeCode = 0x555;

    EvfAfModeTransformer();
};
