#pragma once

#include <QImage>
#include <QList>

// A picture and its halvings, made on demand: drawing a 30-megapixel picture into a window
// from the level nearest the screen's resolution is both faster and cleaner than scaling the
// whole picture down on every paint. Each level halves the one before (odd sizes round up),
// taking the average of each 2 x 2 block, or for 8-bit planes their average, maximum or minimum.
class ImagePyramid
{
public:
    enum class Reduce { Average, Maximum, Minimum };

    // `base`: RGB32/ARGB32 or Grayscale8 for Average, Grayscale8 for Maximum and Minimum.
    void setBase(const QImage &base, Reduce reduce);
    const QImage &base() const { return m_levels.isEmpty() ? m_empty : m_levels.first(); }

    // The coarsest level whose pixels are still no larger than the screen's when one base pixel
    // covers `unitsPerPixel` screen pixels.
    const QImage &levelFor(double unitsPerPixel);

private:
    static QImage halved(const QImage &image, Reduce reduce);

    QList<QImage> m_levels;
    Reduce m_reduce = Reduce::Average;
    QImage m_empty;
};
