#pragma once

#include "ShotSettings.h"

#include <QImage>

// Renders the simulated camera's synthetic scene (detail, colour and texture) as the sensor
// would see it with the given settings: brightness follows aperture, shutter speed, ISO and
// compensation, colour follows white balance, sharpness follows the focus position.
// Safe to call from several threads at once.
//
// Rendering has two stages. The focused scene (painting, texture, defocus blur) depends only on
// the framing, the picture size and the blur of the lens; shots that share them can share it
// (SceneCache). Exposure and colour are applied to it for every shot (ToneCurve).
class SceneRenderer
{
public:
    // The whole scene at `size`, or the part `source` (in fractions 0..1 of the scene) scaled to `size`.
    // The result is an RGB32 image.
    static QImage render(const ShotSettings &settings, QSize size, const QRectF &source = QRectF(0, 0, 1, 1));

    // The blur (Gaussian sigma in pixels, quantized) of the lens for a picture of `size` showing
    // `source`: the only setting besides size and framing that changes the focused scene.
    static double blurSigma(const ShotSettings &settings, QSize size, const QRectF &source = QRectF(0, 0, 1, 1));

    // The scene painted at `size` and blurred by `sigma` pixels, before exposure and colour.
    static QImage focusedScene(QSize size, double sigma, const QRectF &source = QRectF(0, 0, 1, 1));
    // The scene painted at `size`, sharp: FocusBlur::blur() of it by `sigma` is focusedScene().
    static QImage paintedScene(QSize size, const QRectF &source = QRectF(0, 0, 1, 1));

private:
    // `source` relative to what a picture of this shape shows, as fractions of the whole scene.
    static QRectF scenePart(QSize size, const QRectF &source);
};
