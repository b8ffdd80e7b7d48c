#pragma once

#include "BaseTransformer.h"

// Texts of the image quality; a text with "+" means two files per shot (raw and JPEG); the
// older cameras' codes carry a trailing blank ("RAW  " two) (kEdsPropID_ImageQuality).
class ImageQualityTransformer : public BaseTransformer
{
public:
    // Files the camera writes per shot under a setting: 2 when its text names a raw file
    // and a JPEG ("+"), else 1 (also for a code without a row).
    int imageFilesPerShot(Code code) const;

    ImageQualityTransformer();
};
