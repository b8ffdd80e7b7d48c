#pragma once

#include "ShotSettings.h"

#include <QByteArray>

// A Canon CR2 raw file: TIFF structure, full-size JPEG preview, EXIF with the Canon maker note,
// and sensor data in lossless-JPEG form. exiv2 reads it, LibRaw opens and decodes it.
class Cr2PictureWriter
{
public:
    static QByteArray write(const ShotSettings &settings);
};
