#pragma once

#include "ShotSettings.h"

class ToneCurve;

#include <QByteArray>
#include <QImage>

// A camera JPEG: the rendered scene at the picture size, with EXIF (make, model, lens, exposure,
// date, white balance, program, metering, pixel size, orientation, and a 160 x 120 thumbnail as
// Canon bodies store) and a Canon maker note with AF information. Safe to call from several threads at once; empty when encoding failed.
class JpegPictureWriter
{
public:
    static QByteArray write(const ShotSettings &settings);
    // The same from the shot's focused scene (SceneRenderer::focusedScene at the picture size),
    // which the shot's exposure and colour are applied to.
    static QByteArray write(const ShotSettings &settings, const QImage &focusedScene);

    // `jpeg` (as a JPEG encoder writes it) with the shot's EXIF and maker note written into it,
    // and `thumbnail` (a JPEG) as the EXIF thumbnail when given.
    static QByteArray withExif(const QByteArray &jpeg, const ShotSettings &settings,
                               const QByteArray &thumbnail = QByteArray());

private:
    static QByteArray exifThumbnail(const QImage &scene, const ToneCurve &tone);
};
