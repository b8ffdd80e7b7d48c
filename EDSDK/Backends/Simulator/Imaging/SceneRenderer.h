#pragma once

#include "ShotSettings.h"

#include <QImage>

// Renders the simulated camera's synthetic scene (detail, colour and texture) as the sensor
// would see it with the given settings: brightness follows aperture, shutter speed, ISO and
// compensation, colour follows white balance, sharpness follows the focus position.
// Safe to call from several threads at once.
class SceneRenderer
{
public:
    // The whole scene at `size`, or the part `source` (in fractions 0..1 of the scene) scaled to `size`.
    // The result is an RGB32 image.
    static QImage render(const ShotSettings &settings, QSize size, const QRectF &source = QRectF(0, 0, 1, 1));
};
