#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

// Paints the simulated camera's scene as lit, before the camera's exposure, colour and focus:
// a still life on a wooden table in front of hills and a sky, with a resolution chart (Siemens
// star, line groups, grey steps, colour patches, text) in the middle, where the AF points sit.
// The scene spans 3000 x 2000 units; every part of it has detail at any magnification.
class ScenePainter
{
public:
    static constexpr double kSceneWidth = 3000.0;
    static constexpr double kSceneHeight = 2000.0;

    // The part `source` (fractions 0..1 of the scene) painted into an RGB32 image of `size`.
    static QImage paint(QSize size, const QRectF &source = QRectF(0, 0, 1, 1));

    // The part of the scene (fractions) that a picture of `size` shows: the whole width or height,
    // centred, cropped to the picture's aspect ratio.
    static QRectF visibleFraction(QSize size);
};
