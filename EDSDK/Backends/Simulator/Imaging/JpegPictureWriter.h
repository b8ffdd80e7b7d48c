#pragma once

#include "ShotSettings.h"

#include <QByteArray>
#include <QImage>

class EncodingCache;
class ToneCurve;

// A camera JPEG: the rendered scene at the picture size, with EXIF (make, model, lens, exposure,
// date, white balance, program, metering, pixel size, orientation, and a 160 x 120 thumbnail as
// Canon bodies store) and a Canon maker note with AF information. Safe to call from several threads at once; empty when encoding failed.
class JpegPictureWriter
{
public:
    static QByteArray write(const ShotSettings &settings);
    // The same from the shot's focused scene (SceneRenderer::focusedScene at the picture size),
    // which the shot's exposure and colour are applied to. The compressed picture and thumbnail
    // come from `cache` when an earlier shot made them from the same scene with the same tone.
    static QByteArray write(const ShotSettings &settings, const QImage &focusedScene, EncodingCache *cache = nullptr);

    // Encodes what write() takes from `cache` for a shot with these settings (the compressed
    // picture and thumbnail), so that the shot itself only writes its EXIF around them.
    static void prepare(const ShotSettings &settings, const QImage &focusedScene, EncodingCache &cache);

    // The focused scene developed with `tone` and compressed, with no metadata: the picture of a
    // JPEG file and the full-size preview of a CR2 file alike. Empty when encoding failed.
    static QByteArray encodePicture(const QImage &focusedScene, const ToneCurve &tone, EncodingCache *cache = nullptr);

    // `jpeg` (as a JPEG encoder writes it) with the shot's EXIF and maker note written into it,
    // and `thumbnail` (a JPEG) as the EXIF thumbnail when given.
    static QByteArray withExif(const QByteArray &jpeg, const ShotSettings &settings,
                               const QByteArray &thumbnail = QByteArray());

private:
    // Whether `focusedScene` is a scene a shot with these settings can be written from.
    static bool fits(const ShotSettings &settings, const QImage &focusedScene);
    static QByteArray exifThumbnail(const QImage &scene, const ToneCurve &tone);
    // The thumbnail, from `cache` when given.
    static QByteArray keptThumbnail(const QImage &scene, const ToneCurve &tone, EncodingCache *cache);
};
