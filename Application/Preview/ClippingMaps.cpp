#include "ClippingMaps.h"

#include <algorithm>
#include <cmath>

void ClippingMaps::setImage(const QImage &image)
{
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_maxPlane.clear();
    m_minPlane.clear();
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
    if (!m_maxPlane.isEmpty() || m_image.isNull())
        return;
    // Converting between 8-bit RGB formats keeps the stored values; no colour management here.
    const QImage rgb = m_image.format() == QImage::Format_RGB32 || m_image.format() == QImage::Format_ARGB32
        ? m_image
        : m_image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    m_maxPlane.resize(qsizetype(w) * h);
    m_minPlane.resize(qsizetype(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *maxLine = m_maxPlane.data() + qsizetype(y) * w;
        uchar *minLine = m_minPlane.data() + qsizetype(y) * w;
        for (int x = 0; x < w; ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            maxLine[x] = uchar(std::max({r, g, b}));
            minLine[x] = uchar(std::min({r, g, b}));
        }
    }
}

QRgb ClippingMaps::markAt(int x, int y)
{
    if (m_image.isNull() || x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return 0;
    ensurePlanes();
    const qsizetype i = qsizetype(y) * m_image.width() + x;
    const QRgb clipped = m_clippedTable[m_minPlane[i]];
    return clipped ? clipped : m_blownTable[m_maxPlane[i]];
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

    // Only the rows and columns the picture covers are visited; each view pixel takes the
    // picture pixel under its centre, stepping through the picture along the inverse transform.
    const QRect area = imageToView.mapRect(QRectF(m_image.rect())).toAlignedRect().intersected(m_overlay.rect());
    const int w = m_image.width();
    const int h = m_image.height();
    const double stepX = toImage.m11(), stepY = toImage.m12();
    const uchar *maxPlane = m_maxPlane.constData();
    const uchar *minPlane = m_minPlane.constData();
    const QRgb *blown = m_blownTable.constData();
    const QRgb *clipped = m_clippedTable.constData();
    for (int vy = area.top(); vy <= area.bottom(); ++vy) {
        QRgb *out = reinterpret_cast<QRgb *>(m_overlay.scanLine(vy));
        const QPointF start = toImage.map(QPointF(area.left() + 0.5, vy + 0.5));
        double px = start.x(), py = start.y();
        for (int vx = area.left(); vx <= area.right(); ++vx, px += stepX, py += stepY) {
            if (px < 0 || py < 0 || px >= w || py >= h)
                continue;
            const qsizetype i = qsizetype(py) * w + qsizetype(px);
            const QRgb mark = clipped[minPlane[i]];
            out[vx] = mark ? mark : blown[maxPlane[i]];
        }
    }
    return m_overlay;
}
