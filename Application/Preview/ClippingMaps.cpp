#include "ClippingMaps.h"

#include "MainThread.h"
#include "PreviewWorker.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>

namespace {
// Two renditions of one picture drawn over the same area of the view, to within a device pixel.
bool sameArea(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 1 && std::abs(a.top() - b.top()) < 1 && std::abs(a.right() - b.right()) < 1
        && std::abs(a.bottom() - b.bottom()) < 1;
}
} // namespace

// What a worker makes for one picture: its planes, and the marks at the thresholds of the moment,
// under the mutex while it makes them.
struct ClippingMaps::Prepared
{
    std::mutex mutex;
    QImage image;
    int blownThreshold = -1;
    int clippedThreshold = -1;
    QImage maxPlane, minPlane;
    ImagePyramid blownShares, clippedShares;
    std::promise<void> making;
    std::shared_future<void> made = making.get_future().share();
    bool announced = false;   // main thread: the worker's news has arrived
};

void ClippingMaps::setBackgroundWork(const QObject *guard, std::function<void()> ready)
{
    m_guard = guard;
    m_ready = std::move(ready);
}

void ClippingMaps::setImage(const QImage &image, bool keepOverlay)
{
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_preparing.reset();   // a worker still making the maps before finishes on its own data
    m_image = image;
    m_planesMade = false;
    m_blown.sharesMade = m_clipped.sharesMade = false;
    m_keepOverlay = keepOverlay;
    invalidateOverlay();
    startPreparing();
}

bool ClippingMaps::isPreparing() const
{
    return m_preparing != nullptr;
}

void ClippingMaps::startPreparing()
{
    if (m_preparing || !m_ready || isEmpty() || m_planesMade || qint64(m_image.width()) * m_image.height() < BackgroundPixels)
        return;
    auto prepared = std::make_shared<Prepared>();
    {
        std::lock_guard lock(prepared->mutex);
        prepared->image = m_image;
        prepared->blownThreshold = m_blown.threshold;
        prepared->clippedThreshold = m_clipped.threshold;
    }
    m_preparing = prepared;
    PreviewWorker::run([prepared, guard = QPointer<const QObject>(m_guard), ready = m_ready] {
        {
            std::lock_guard lock(prepared->mutex);
            makePlanes(prepared->image, &prepared->maxPlane, &prepared->minPlane);
            prepared->blownShares = makeShares(prepared->maxPlane, prepared->blownThreshold, true);
            prepared->clippedShares = makeShares(prepared->minPlane, prepared->clippedThreshold, false);
            // Every halving too, down to one pixel: drawing then only picks a level.
            prepared->blownShares.levelFor(std::numeric_limits<double>::min());
            prepared->clippedShares.levelFor(std::numeric_limits<double>::min());
        }
        prepared->making.set_value();
        MainThread::async([prepared, guard, ready] {
            prepared->announced = true;
            if (guard)
                ready();
        });
    });
}

void ClippingMaps::adoptPrepared(bool wait)
{
    if (!m_preparing)
        return;
    // Taken over when the main thread has heard of them, so that a picture's paints change only
    // in turns of the event loop; at once when the planes are needed now.
    if (wait)
        m_preparing->made.wait();
    else if (!m_preparing->announced)
        return;
    const std::shared_ptr<Prepared> prepared = std::exchange(m_preparing, nullptr);
    std::lock_guard lock(prepared->mutex);
    m_maxPlane = prepared->maxPlane;
    m_minPlane = prepared->minPlane;
    m_planesMade = !m_maxPlane.isNull() && !m_minPlane.isNull();
    // Marks made for a threshold that has changed since are made again when drawn.
    if (m_planesMade && prepared->blownThreshold == m_blown.threshold) {
        m_blown.shares = prepared->blownShares;
        m_blown.sharesMade = true;
    }
    if (m_planesMade && prepared->clippedThreshold == m_clipped.threshold) {
        m_clipped.shares = prepared->clippedShares;
        m_clipped.sharesMade = true;
    }
    m_keepOverlay = false;
    invalidateOverlay();
}

void ClippingMaps::setBlown(bool shown, int threshold, const QColor &color)
{
    setMap(m_blown, shown, threshold, color);
}

void ClippingMaps::setClippedBlack(bool shown, int threshold, const QColor &color)
{
    setMap(m_clipped, shown, threshold, color);
}

bool ClippingMaps::isEmpty() const
{
    return m_image.isNull() || (!m_blown.shown && !m_clipped.shown);
}

void ClippingMaps::setMap(Map &map, bool shown, int threshold, const QColor &color)
{
    if (threshold != map.threshold)
        map.sharesMade = false;
    const bool wasEmpty = isEmpty();
    map.shown = shown;
    map.threshold = threshold;
    map.color = color;
    // Opacity twice the marked share, full from half on; a whole mark is the colour itself.
    const QColor opaque = color;
    for (int share = 0; share < 256; ++share) {
        QColor shade = opaque;
        shade.setAlphaF(opaque.alphaF() * std::min(1.0, 2.0 * share / 255.0));
        map.table[share] = shown && share > 0 ? qPremultiply(share == 255 ? opaque.rgba() : shade.rgba()) : 0;
    }
    invalidateOverlay();
    if (wasEmpty)
        startPreparing();
}

void ClippingMaps::ensurePlanes()
{
    adoptPrepared(true);
    if (m_planesMade || m_image.isNull())
        return;
    m_planesMade = true;
    makePlanes(m_image, &m_maxPlane, &m_minPlane);
}

void ClippingMaps::makePlanes(const QImage &image, QImage *maxPlane, QImage *minPlane)
{
    // Converting between 8-bit RGB formats keeps the stored values; no colour management here.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    *maxPlane = QImage(w, h, QImage::Format_Grayscale8);
    *minPlane = QImage(w, h, QImage::Format_Grayscale8);
    if (maxPlane->isNull() || minPlane->isNull())
        return;
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *maxLine = maxPlane->scanLine(y);
        uchar *minLine = minPlane->scanLine(y);
        for (int x = 0; x < w; ++x) {
            const auto r = uchar(line[x] >> 16), g = uchar(line[x] >> 8), b = uchar(line[x]);
            maxLine[x] = std::max(std::max(r, g), b);
            minLine[x] = std::min(std::min(r, g), b);
        }
    }
}

void ClippingMaps::ensureShares(Map &map, const QImage &plane)
{
    if (map.sharesMade)
        return;
    map.sharesMade = true;
    map.shares = makeShares(plane, map.threshold, map.atOrAbove);
}

ImagePyramid ClippingMaps::makeShares(const QImage &plane, int threshold, bool atOrAbove)
{
    uchar marked[256];
    for (int v = 0; v < 256; ++v)
        marked[v] = Map::marks(uchar(v), threshold, atOrAbove) ? 255 : 0;
    QImage marks(plane.size(), QImage::Format_Grayscale8);
    ImagePyramid shares;
    if (marks.isNull())
        return shares;
    const int w = plane.width();
    for (int y = 0; y < plane.height(); ++y) {
        const uchar *in = plane.constScanLine(y);
        uchar *out = marks.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = marked[in[x]];
    }
    shares.setBase(marks, ImagePyramid::Reduce::Average);
    return shares;
}

QRgb ClippingMaps::markAt(int x, int y)
{
    if (m_image.isNull() || x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return 0;
    ensurePlanes();
    if (m_clipped.shown && m_clipped.marks(m_minPlane.constScanLine(y)[x]))
        return m_clipped.table[255];
    return m_blown.shown && m_blown.marks(m_maxPlane.constScanLine(y)[x]) ? m_blown.table[255] : 0;
}

const QImage &ClippingMaps::overlay(const QSize &viewSize, const QTransform &viewImageToView, double devicePixelRatio)
{
    // Filled in device pixels: the view's transform carried on to them.
    const QSize deviceSize = (QSizeF(viewSize) * devicePixelRatio).toSize();
    const QTransform imageToView = viewImageToView * QTransform::fromScale(devicePixelRatio, devicePixelRatio);
    adoptPrepared(false);
    const QRectF pictureArea = imageToView.mapRect(QRectF(m_image.rect()));
    if (m_preparing && m_keepOverlay && m_overlay.size() == deviceSize && sameArea(pictureArea, m_overlayPictureArea))
        return m_overlay;   // the smaller rendition's, over the same area, until this one's are made
    if (m_overlay.size() == deviceSize && m_overlayTransform == imageToView)
        return m_overlay;
    if (m_overlay.size() != deviceSize)
        m_overlay = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
    m_overlay.setDevicePixelRatio(devicePixelRatio);
    m_overlay.fill(Qt::transparent);
    m_overlayTransform = imageToView;
    m_overlayPictureArea = pictureArea;
    bool invertible = false;
    const QTransform toImage = imageToView.inverted(&invertible);
    if (isEmpty() || !invertible)
        return m_overlay;
    if (m_preparing) {
        invalidateOverlay();   // empty until the maps are made
        return m_overlay;
    }
    ensurePlanes();
    if (m_maxPlane.isNull() || m_minPlane.isNull())
        return m_overlay;   // out of memory: no maps rather than none of the picture
    ensureShares(m_blown, m_maxPlane);
    ensureShares(m_clipped, m_minPlane);

    // The marked shares at the level nearest the screen's resolution.
    const double unitsPerPixel = std::sqrt(std::abs(imageToView.determinant()));
    const QImage &blownShares = m_blown.shares.levelFor(unitsPerPixel);
    const QImage &clippedShares = m_clipped.shares.levelFor(unitsPerPixel);
    const int w = blownShares.width();
    const int h = blownShares.height();
    const QTransform toLevel = toImage * QTransform::fromScale(double(w) / m_image.width(), double(h) / m_image.height());

    const QRect area = imageToView.mapRect(QRectF(m_image.rect())).toAlignedRect().intersected(m_overlay.rect());
    if (toLevel.m12() == 0 && toLevel.m21() == 0)
        fillAxisAligned(area, toLevel, blownShares, clippedShares, false);
    else if (toLevel.m11() == 0 && toLevel.m22() == 0)
        fillAxisAligned(area, toLevel, blownShares, clippedShares, true);
    else
        fillTurned(area, toLevel, blownShares, clippedShares);
    return m_overlay;
}

void ClippingMaps::fillAxisAligned(const QRect &area, const QTransform &toLevel, const QImage &blownShares,
                                   const QImage &clippedShares, bool swapped)
{
    // Without a slanted turn each view column picks one plane column (or row, for a quarter
    // turn) and each view row one plane row (or column): two tables of offsets, added per pixel.
    const int w = blownShares.width(), h = blownShares.height();
    const qsizetype stride = blownShares.bytesPerLine();
    const auto offset = [&](double x, double y) {
        const int ix = std::clamp(int(std::floor(x)), 0, w - 1);
        const int iy = std::clamp(int(std::floor(y)), 0, h - 1);
        return qsizetype(iy) * stride + ix;
    };
    QVector<qsizetype> columns(area.width()), rows(area.height());
    const QPointF origin = toLevel.map(QPointF(area.left() + 0.5, area.top() + 0.5));
    for (int c = 0; c < area.width(); ++c) {
        const double along = swapped ? origin.y() + c * toLevel.m12() : origin.x() + c * toLevel.m11();
        columns[c] = swapped ? offset(0, along) : offset(along, 0);
    }
    for (int r = 0; r < area.height(); ++r) {
        const double along = swapped ? origin.x() + r * toLevel.m21() : origin.y() + r * toLevel.m22();
        rows[r] = swapped ? offset(along, 0) : offset(0, along);
    }
    const uchar *blownBits = blownShares.constBits();
    const uchar *clippedBits = clippedShares.constBits();
    const QRgb *blown = m_blown.table.constData();
    const QRgb *clipped = m_clipped.table.constData();
    const qsizetype *columnOffsets = columns.constData();
    for (int r = 0; r < area.height(); ++r) {
        QRgb *out = reinterpret_cast<QRgb *>(m_overlay.scanLine(area.top() + r)) + area.left();
        const uchar *blownRow = blownBits + rows[r];
        const uchar *clippedRow = clippedBits + rows[r];
        for (int c = 0; c < area.width(); ++c) {
            const QRgb mark = clipped[clippedRow[columnOffsets[c]]];
            out[c] = mark ? mark : blown[blownRow[columnOffsets[c]]];
        }
    }
}

void ClippingMaps::fillTurned(const QRect &area, const QTransform &toLevel, const QImage &blownShares, const QImage &clippedShares)
{
    // Any other angle (while a turn animates): step through the plane in 16.16 fixed point.
    const int w = blownShares.width(), h = blownShares.height();
    constexpr double One = 65536.0;
    const qint64 stepX = qint64(toLevel.m11() * One), stepY = qint64(toLevel.m12() * One);
    const qsizetype stride = blownShares.bytesPerLine();
    const uchar *blownBits = blownShares.constBits();
    const uchar *clippedBits = clippedShares.constBits();
    const QRgb *blown = m_blown.table.constData();
    const QRgb *clipped = m_clipped.table.constData();
    for (int vy = area.top(); vy <= area.bottom(); ++vy) {
        QRgb *out = reinterpret_cast<QRgb *>(m_overlay.scanLine(vy));
        const QPointF start = toLevel.map(QPointF(area.left() + 0.5, vy + 0.5));
        qint64 fx = qint64(std::floor(start.x() * One)), fy = qint64(std::floor(start.y() * One));
        for (int vx = area.left(); vx <= area.right(); ++vx, fx += stepX, fy += stepY) {
            const qint64 ix = fx >> 16, iy = fy >> 16;
            if (quint64(ix) >= quint64(w) || quint64(iy) >= quint64(h))
                continue;
            const qsizetype i = qsizetype(iy) * stride + qsizetype(ix);
            const QRgb mark = clipped[clippedBits[i]];
            out[vx] = mark ? mark : blown[blownBits[i]];
        }
    }
}
