#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTransform>
#include <QVector>

#include "ImagePyramid.h"

#include <functional>
#include <memory>

class QObject;

// The blown-highlight and clipped-black maps of a picture, as a software pass made for speed.
//
// A pixel is blown when any of its red, green and blue stored values reaches the blown
// threshold, and clipped black when any is at or below the clipped-black threshold; values are
// compared as stored (8 bits per channel), whatever colour profile the picture carries. Where a
// pixel is both, the clipped-black colour shows (that map lies above).
//
// Scaled down, a view pixel covers many picture pixels and shows the map's colour with an
// opacity of twice the share of them that are marked: full where at least half are, faint where
// a few are, nothing for a sky with a few scattered pixels at full scale. At actual pixels and
// above every marked pixel shows whole. Per picture the largest and the smallest channel of every
// pixel are kept once; per threshold each map's marks are kept with halvings that average them
// (the marked share per block). A colour only rebuilds a table of 256 colours; drawing samples
// the level nearest the screen's resolution under the view's transform into a buffer of the
// view's size, kept until the transform, the picture, a threshold or a table changes.
//
// With background work set, the planes and marks of a large picture are made on a worker thread
// while the picture is already on screen: until they are, the overlay is empty, or for a larger
// rendition of the picture shown the overlay made for the smaller one (the maps do not blink off).
class ClippingMaps
{
public:
    ClippingMaps() = default;
    ClippingMaps(const ClippingMaps &) = delete;
    ClippingMaps &operator=(const ClippingMaps &) = delete;

    // Pictures of at least this many pixels are prepared in the background when it is set.
    static constexpr qint64 BackgroundPixels = 4'000'000;
    // `ready` runs on the main thread once a picture's maps are made, unless `guard` is gone.
    void setBackgroundWork(const QObject *guard, std::function<void()> ready);

    // `keepOverlay`: `image` is a larger rendition of the picture shown, whose overlay stays
    // until the new maps are made.
    void setImage(const QImage &image, bool keepOverlay = false);
    // The current picture's maps are being made on a worker thread.
    bool isPreparing() const;
    void setBlown(bool shown, int threshold, const QColor &color);
    void setClippedBlack(bool shown, int threshold, const QColor &color);
    bool isEmpty() const;

    // Per picture pixel: the colour the maps give it (transparent when unmarked).
    QRgb markAt(int x, int y);

    // The maps over a view of `viewSize` in which the picture is drawn with `imageToView`; a
    // premultiplied ARGB buffer of the view's size in device pixels (`devicePixelRatio` of them
    // per view unit, and tagged so), drawn at the view's origin over the picture.
    const QImage &overlay(const QSize &viewSize, const QTransform &imageToView, double devicePixelRatio = 1);

private:
    struct Map
    {
        explicit Map(bool markAtOrAbove) : atOrAbove(markAtOrAbove) {}
        bool shown = false;
        int threshold = -1;
        QColor color;
        bool atOrAbove;             // blown: at or above the threshold; clipped black: at or below
        ImagePyramid shares;        // per block, the share of marked pixels (0..255)
        bool sharesMade = false;
        QVector<QRgb> table = QVector<QRgb>(256, 0);   // share -> premultiplied colour
        bool marks(uchar value) const { return marks(value, threshold, atOrAbove); }
        static bool marks(uchar value, int threshold, bool atOrAbove)
        {
            return atOrAbove ? value >= threshold : value <= threshold;
        }
    };
    struct Prepared;
    void setMap(Map &map, bool shown, int threshold, const QColor &color);
    void ensureShares(Map &map, const QImage &plane);
    void ensurePlanes();
    void startPreparing();
    // Takes the worker's planes and marks once they are made, or at once when `wait`.
    void adoptPrepared(bool wait);
    static void makePlanes(const QImage &image, QImage *maxPlane, QImage *minPlane);
    static ImagePyramid makeShares(const QImage &plane, int threshold, bool atOrAbove);
    void fillAxisAligned(const QRect &area, const QTransform &toLevel, const QImage &blownShares, const QImage &clippedShares,
                         bool swapped);
    void fillTurned(const QRect &area, const QTransform &toLevel, const QImage &blownShares, const QImage &clippedShares);
    void invalidateOverlay() { m_overlayTransform = QTransform(0, 0, 0, 0, 0, 0); }

    QImage m_image;
    QImage m_maxPlane;   // per pixel, the largest of red, green and blue
    QImage m_minPlane;   // per pixel, the smallest
    bool m_planesMade = false;
    Map m_blown{true};
    Map m_clipped{false};
    QImage m_overlay;
    QTransform m_overlayTransform{0, 0, 0, 0, 0, 0};
    QRectF m_overlayPictureArea;  // where the picture lay under the overlay, in device pixels
    bool m_keepOverlay = false;   // the overlay shows until the picture's maps are made
    const QObject *m_guard = nullptr;
    std::function<void()> m_ready;
    std::shared_ptr<Prepared> m_preparing;
};
