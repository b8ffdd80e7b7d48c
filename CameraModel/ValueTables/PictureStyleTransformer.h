#pragma once

#include "BaseTransformer.h"

// Texts of the picture style (kEdsPropID_PictureStyle).
class PictureStyleTransformer : public BaseTransformer
{
public:
    PictureStyleTransformer();
};
