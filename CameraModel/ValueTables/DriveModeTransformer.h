#pragma once

#include "BaseTransformer.h"

// Texts of the drive mode (kEdsPropID_DriveMode).
class DriveModeTransformer : public BaseTransformer
{
public:
    DriveModeTransformer();
};
