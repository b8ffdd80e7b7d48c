#include "ClippingMaps.h"

#include <algorithm>
#include <cmath>

void ClippingMaps::setImage(const QImage &image)
{
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_planesMade = false;
    invalidateOverlay();
}

void ClippingMaps::setBlown(bool shown, int threshold, const QColor &color)
{
    m_blownShown = shown;
    fillTable(m_blownTable, shown, threshold, color, true);
}

void ClippingMaps::setClippedBlack(bool shown, int threshold, const QColor &color)
{
    m_clippedShown = shown;
    fillTable(m_clippedTable, shown, threshold, color, false);
}

bool ClippingMaps::isEmpty() const
{
    return m_image.isNull() || (!m_blownShown && !m_clippedShown);
}

void ClippingMaps::fillTable(QVector<QRgb> &table, bool shown, int threshold, const QColor &color, bool atOrAbove)
{
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int v = 0; v < 256; ++v) {
        const bool marked = atOrAbove ? v >= threshold : v <= threshold;
        table[v] = shown && marked ? premultiplied : 0;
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
    QImage maxPlane(w, h, QImage::Format_Grayscale8);
    QImage minPlane(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *maxLine = maxPlane.scanLine(y);
        uchar *minLine = minPlane.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            maxLine[x] = uchar(std::max({r, g, b}));
            minLine[x] = uchar(std::min({r, g, b}));
        }
    }
    m_maxPlane.setBase(maxPlane, ImagePyramid::Reduce::Maximum);
    m_minPlane.setBase(minPlane, ImagePyramid::Reduce::Minimum);
}

QRgb ClippingMaps::markAt(int x, int y)
{
    if (m_image.isNull() || x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return 0;
    ensurePlanes();
    const QRgb clipped = m_clippedTable[m_minPlane.base().constScanLine(y)[x]];
    return clipped ? clipped : m_blownTable[m_maxPlane.base().constScanLine(y)[x]];
}

const QImage &ClippingMaps::overlay(const QSize &viewSize, const QTransform &imageToView)
{
    if (m_overlay.size() == viewSize && m_overlayTransform == imageToView)
        return m_overlay;
    if (m_overlay.size() != viewSize)
        m_overlay = QImage(viewSize, QImage::Format_ARGB32_Premultiplied);
    m_overlay.fill(Qt::transparent);
    m_overlayTransform = imageToView;
    bool invertible = false;
    const QTransform toImage = imageToView.inverted(&invertible);
    if (isEmpty() || !invertible)
        return m_overlay;
    ensurePlanes();

    // The planes at the level nearest the screen's resolution.
    const double unitsPerPixel = std::sqrt(std::abs(imageToView.determinant()));
    const QImage &maxPlane = m_maxPlane.levelFor(unitsPerPixel);
    const QImage &minPlane = m_minPlane.levelFor(unitsPerPixel);
    const int w = maxPlane.width();
    const int h = maxPlane.height();
    const QTransform toLevel = toImage * QTransform::fromScale(double(w) / m_image.width(), double(h) / m_image.height());

    const QRect area = imageToView.mapRect(QRectF(m_image.rect())).toAlignedRect().intersected(m_overlay.rect());
    if (toLevel.m12() == 0 && toLevel.m21() == 0)
        fillAxisAligned(area, toLevel, maxPlane, minPlane, false);
    else if (toLevel.m11() == 0 && toLevel.m22() == 0)
        fillAxisAligned(area, toLevel, maxPlane, minPlane, true);
    else
        fillTurned(area, toLevel, maxPlane, minPlane);
    return m_overlay;
}

void ClippingMaps::fillAxisAligned(const QRect &area, const QTransform &toLevel, const QImage &maxPlane,
                                   const QImage &minPlane, bool swapped)
{
    // Without a slanted turn each view column picks one plane column (or row, for a quarter
    // turn) and each view row one plane row (or column): two tables of offsets, added per pixel.
    const int w = maxPlane.width(), h = maxPlane.height();
    const qsizetype stride = maxPlane.bytesPerLine();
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
    const uchar *maxBits = maxPlane.constBits();
    const uchar *minBits = minPlane.constBits();
    const QRgb *blown = m_blownTable.constData();
    const QRgb *clipped = m_clippedTable.constData();
    const qsizetype *columnOffsets = columns.constData();
    for (int r = 0; r < area.height(); ++r) {
        QRgb *out = reinterpret_cast<QRgb *>(m_overlay.scanLine(area.top() + r)) + area.left();
        const uchar *maxRow = maxBits + rows[r];
        const uchar *minRow = minBits + rows[r];
        for (int c = 0; c < area.width(); ++c) {
            const QRgb mark = clipped[minRow[columnOffsets[c]]];
            out[c] = mark ? mark : blown[maxRow[columnOffsets[c]]];
        }
    }
}

void ClippingMaps::fillTurned(const QRect &area, const QTransform &toLevel, const QImage &maxPlane, const QImage &minPlane)
{
    // Any other angle (while a turn animates): step through the plane in 16.16 fixed point.
    const int w = maxPlane.width(), h = maxPlane.height();
    constexpr double One = 65536.0;
    const qint64 stepX = qint64(toLevel.m11() * One), stepY = qint64(toLevel.m12() * One);
    const qsizetype stride = maxPlane.bytesPerLine();
    const uchar *maxBits = maxPlane.constBits();
    const uchar *minBits = minPlane.constBits();
    const QRgb *blown = m_blownTable.constData();
    const QRgb *clipped = m_clippedTable.constData();
    for (int vy = area.top(); vy <= area.bottom(); ++vy) {
        QRgb *out = reinterpret_cast<QRgb *>(m_overlay.scanLine(vy));
        const QPointF start = toLevel.map(QPointF(area.left() + 0.5, vy + 0.5));
        qint64 fx = qint64(std::floor(start.x() * One)), fy = qint64(std::floor(start.y() * One));
        for (int vx = area.left(); vx <= area.right(); ++vx, fx += stepX, fy += stepY) {
            const qint64 ix = fx >> 16, iy = fy >> 16;
            if (quint64(ix) >= quint64(w) || quint64(iy) >= quint64(h))
                continue;
            const qsizetype i = qsizetype(iy) * stride + qsizetype(ix);
            const QRgb mark = clipped[minBits[i]];
            out[vx] = mark ? mark : blown[maxBits[i]];
        }
    }
}
