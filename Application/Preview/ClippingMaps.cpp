#include "ClippingMaps.h"

#include <algorithm>
#include <cmath>

void ClippingMaps::setImage(const QImage &image)
{
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_planesMade = false;
    m_blown.sharesMade = m_clipped.sharesMade = false;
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
}

void ClippingMaps::ensurePlanes()
{
    if (m_planesMade || m_image.isNull())
        return;
    m_planesMade = true;
    // Converting between 8-bit RGB formats keeps the stored values; no colour management here.
    const QImage rgb = m_image.format() == QImage::Format_RGB32 || m_image.format() == QImage::Format_ARGB32
        ? m_image
        : m_image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    m_maxPlane = QImage(w, h, QImage::Format_Grayscale8);
    m_minPlane = QImage(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *maxLine = m_maxPlane.scanLine(y);
        uchar *minLine = m_minPlane.scanLine(y);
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
    uchar marked[256];
    for (int v = 0; v < 256; ++v)
        marked[v] = map.marks(uchar(v)) ? 255 : 0;
    QImage marks(plane.size(), QImage::Format_Grayscale8);
    const int w = plane.width();
    for (int y = 0; y < plane.height(); ++y) {
        const uchar *in = plane.constScanLine(y);
        uchar *out = marks.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = marked[in[x]];
    }
    map.shares.setBase(marks, ImagePyramid::Reduce::Average);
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
    if (m_overlay.size() == deviceSize && m_overlayTransform == imageToView)
        return m_overlay;
    if (m_overlay.size() != deviceSize)
        m_overlay = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
    m_overlay.setDevicePixelRatio(devicePixelRatio);
    m_overlay.fill(Qt::transparent);
    m_overlayTransform = imageToView;
    bool invertible = false;
    const QTransform toImage = imageToView.inverted(&invertible);
    if (isEmpty() || !invertible)
        return m_overlay;
    ensurePlanes();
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
