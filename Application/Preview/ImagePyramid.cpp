#include "ImagePyramid.h"

#include <algorithm>
#include <cmath>

void ImagePyramid::setBase(const QImage &base, Reduce reduce)
{
    m_levels = {base};
    m_reduce = reduce;
}

const QImage &ImagePyramid::levelFor(double unitsPerPixel)
{
    if (m_levels.isEmpty())
        return m_empty;
    int level = 0;
    while (std::isfinite(unitsPerPixel) && unitsPerPixel > 0 && unitsPerPixel * 2 <= 1.0) {
        unitsPerPixel *= 2;
        ++level;
        if (level >= m_levels.size()) {
            const QImage &previous = m_levels.last();
            if (previous.width() < 2 && previous.height() < 2)
                return m_levels.last();
            m_levels.append(halved(previous, m_reduce));
        }
    }
    return m_levels[level];
}

QImage ImagePyramid::halved(const QImage &image, Reduce reduce)
{
    const int w = image.width(), h = image.height();
    const int hw = (w + 1) / 2, hh = (h + 1) / 2;
    QImage result(hw, hh, image.format());
    const bool rgb = reduce == Reduce::Average && image.format() != QImage::Format_Grayscale8;
    for (int y = 0; y < hh; ++y) {
        const uchar *row0 = image.constScanLine(2 * y);
        const uchar *row1 = image.constScanLine(std::min(2 * y + 1, h - 1));
        uchar *out = result.scanLine(y);
        for (int x = 0; x < hw; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
            if (rgb) {
                const QRgb a = reinterpret_cast<const QRgb *>(row0)[x0], b = reinterpret_cast<const QRgb *>(row0)[x1];
                const QRgb c = reinterpret_cast<const QRgb *>(row1)[x0], d = reinterpret_cast<const QRgb *>(row1)[x1];
                // Per byte: (a + b + c + d + 2) / 4, alpha included.
                quint32 sum = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const quint32 v = (((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF)
                                       + ((d >> shift) & 0xFF) + 2) / 4;
                    sum |= v << shift;
                }
                reinterpret_cast<QRgb *>(out)[x] = sum;
            } else {
                const uchar v[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
                if (reduce == Reduce::Average)
                    out[x] = uchar((v[0] + v[1] + v[2] + v[3] + 2) / 4);
                else
                    out[x] = reduce == Reduce::Maximum ? *std::max_element(v, v + 4) : *std::min_element(v, v + 4);
            }
        }
    }
    return result;
}
