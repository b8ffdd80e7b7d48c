#pragma once

#include "ShotSettings.h"

#include <QByteArray>

// A camera JPEG: the rendered scene at the picture size, with EXIF (make, model, lens, exposure,
// date, white balance, program, metering, pixel size, orientation) and a Canon maker note with
// AF information.
class JpegPictureWriter
{
public:
    static QByteArray write(const ShotSettings &settings);
};
