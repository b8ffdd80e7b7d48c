#pragma once

#include "ShotSettings.h"

#include <QImage>

// The defocus of the simulated lens and a fast approximation of it (three box passes, which
// together come close to a Gaussian).
class FocusBlur
{
public:
    // Blur (Gaussian sigma) in pixels of an image in which the whole scene is `sceneWidthPixels`
    // wide, for a lens set to `focusPosition` and stopped down to `fNumber`. The subject is sharp
    // at focus position 0; the blur grows with the distance and shrinks as the aperture closes.
    static double sigmaPixels(int focusPosition, double fNumber, double sceneWidthPixels);

    // The sigma rounded to the levels that blur() can tell apart, so callers can cache results.
    static double quantize(double sigma);

    // `image` (RGB32) blurred by `sigma` pixels; the image itself when sigma is too small to see.
    static QImage blur(const QImage &image, double sigma);
};
