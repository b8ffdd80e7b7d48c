#pragma once

#include "ShotSettings.h"

#include <exiv2/exiv2.hpp>

// The EXIF a camera writes for a shot, as exiv2 data: camera and lens, exposure, date, flash,
// white balance, program, metering and exposure mode, pixel size, orientation, and the Canon
// maker note with the AF information. Used for both the JPEG and the CR2 file.
class ExifBuilder
{
public:
    // `settings` as the camera took the shot (metering is applied here).
    static Exiv2::ExifData build(const ShotSettings &settings);

    // EXIF codes of the camera's settings.
    static int exposureProgram(EdsInt32 aeMode);
    static int meteringMode(EdsInt32 canonMeteringMode);
    static Exiv2::URational exposureTime(const ShotSettings &meteredSettings);
};
