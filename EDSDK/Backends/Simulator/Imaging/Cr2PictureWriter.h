#pragma once

#include "ShotSettings.h"

#include <QByteArray>
#include <QImage>

class EncodingCache;
class ToneCurve;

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
    // The same from the shot's focused scene (SceneRenderer::focusedScene at pictureSize()),
    // which the shot's exposure and colour are applied to. The compressed sensor data and
    // full-size preview come from `cache` when an earlier shot made them from the same scene with
    // the same tone; the full-size preview is the picture of a JPEG file of that shot.
    static QByteArray write(const ShotSettings &settings, const QImage &focusedScene,
                            EmbeddedPreview embedded = EmbeddedPreview::FullSize, EncodingCache *cache = nullptr);

    // Encodes what write() takes from `cache` for a shot with these settings (the full-size
    // preview and the sensor data), so that the shot itself only writes its file around them.
    static void prepare(const ShotSettings &settings, const QImage &focusedScene, EncodingCache &cache);

    // The sensor's size for a shot: the picture size rounded down to whole colour-filter pairs.
    static QSize pictureSize(const ShotSettings &settings);

    // Largest sensor value (14-bit data, no black offset).
    static constexpr int kWhiteLevel = 16383;

private:
    struct Encoded
    {
        QByteArray preview;
        QByteArray sensor;
    };
    // Whether `focusedScene` is a scene a shot with these settings can be written from.
    static bool fits(const ShotSettings &settings, const QImage &focusedScene);
    static Encoded encode(const QImage &focusedScene, const ToneCurve &tone, EmbeddedPreview embedded, EncodingCache *cache);
};
