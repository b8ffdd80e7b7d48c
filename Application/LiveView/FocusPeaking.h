#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

// Focusing aids computed from one decoded live-view frame: the sharpness figure (variance of
// the Laplacian of the luminance: the sharper the picture, the higher) and the peaking marks
// (pixels whose Laplacian exceeds a threshold, tinted in a colour, transparent elsewhere).
// Pure functions, safe on any thread.
class FocusPeaking
{
public:
    struct Result
    {
        double sharpness = 0;
        QImage overlay; // same size as the frame; null when peaking was not asked for
        // Where the overlay has marks, in frame pixels: disjoint rectangles outside which it is
        // transparent, so that only they need drawing.
        QList<QRect> markedAreas;
    };

    // Laplacian magnitude (0..1020 for 8-bit luminance) above which a pixel counts as an edge.
    static constexpr int DefaultThreshold = 48;
    // The grain of `markedAreas`: tiles of this size, joined along their rows.
    static constexpr int AreaTileWidth = 32;
    static constexpr int AreaTileHeight = 8;

    static Result analyze(const QImage &frame, bool withOverlay, const QColor &color, int threshold = DefaultThreshold);
};
