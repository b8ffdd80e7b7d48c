#pragma once

#include "BaseTransformer.h"

// Texts of the image quality; a text with "+" means two files per shot (raw and JPEG); the
// older cameras' codes carry a trailing blank ("RAW  " two) (kEdsPropID_ImageQuality).
class ImageQualityTransformer : public BaseTransformer
{
public:
    // Files the camera writes per shot under a setting: 1 when its text has no "+", 2 when
    // it names a raw file and a JPEG ("+") and also for a code without a row (expect more).
    int imageFilesPerShot(Code code) const;

    ImageQualityTransformer();
};
