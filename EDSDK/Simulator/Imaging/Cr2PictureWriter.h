#pragma once

#include "ShotSettings.h"

#include <QByteArray>

// A Canon CR2 raw file: TIFF structure, full-size JPEG preview, EXIF with the Canon maker note,
// and sensor data in lossless-JPEG form. exiv2 reads it, LibRaw opens and decodes it.
// Safe to call from several threads at once; empty when encoding failed.
class Cr2PictureWriter
{
public:
    // The preview a file embeds: the full picture as Canon bodies write it, a half-size one, or
    // none (as some converters leave a RAW file).
    enum class EmbeddedPreview { FullSize, HalfSize, None };
    static QByteArray write(const ShotSettings &settings, EmbeddedPreview embedded = EmbeddedPreview::FullSize);

    // Largest sensor value (14-bit data, no black offset).
    static constexpr int kWhiteLevel = 16383;
};
