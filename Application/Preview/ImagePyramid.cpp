/*
 * Keeps a base image and a growing list of its halvings, adding a level only when levelFor first
 * needs it. setBase drops every earlier level. levelFor walks down the list, calling halved to
 * append each missing level until the requested one exists or the image is down to one pixel.
 * halved reduces each 2 x 2 block, using packed 32-bit averaging for colour and a per-byte
 * average, maximum or minimum otherwise.
 */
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
    // Each halving doubles a level pixel's size on screen, and a step is taken only while the
    // result stays at most 1: 0.2 gives 0.4 (level 1), then 0.8 (level 2), and stops before 1.6.
    // Non-finite or non-positive input stays at the base.
    while (std::isfinite(unitsPerPixel) && unitsPerPixel > 0 && unitsPerPixel * 2 <= 1.0) {
        unitsPerPixel *= 2;
        ++level;
        // Levels are appended one at a time, so a missing level is always the next one.
        if (level >= m_levels.size()) {
            const QImage &previous = m_levels.last();
            // A 1 x 1 level cannot be halved further and is returned for any coarser request.
            if (previous.width() < 2 && previous.height() < 2)
                return m_levels.last();
            m_levels.append(halved(previous, m_reduce));
        }
    }
    return m_levels[level];
}

namespace {

// Per byte of four 32-bit pixels: (a + b + c + d + 2) / 4, alpha included. The bytes are summed
// two at a time in 16-bit lanes, which cannot overflow (4 x 255 + 2 < 2^16).
inline quint32 average(quint32 a, quint32 b, quint32 c, quint32 d)
{
    constexpr quint32 lanes = 0x00FF00FF;
    constexpr quint32 rounding = 0x00020002;
    // Bytes 10, 11, 12 and 13 give (46 + 2) / 4 = 12.
    const quint32 even = (a & lanes) + (b & lanes) + (c & lanes) + (d & lanes) + rounding;
    const quint32 odd = ((a >> 8) & lanes) + ((b >> 8) & lanes) + ((c >> 8) & lanes) + ((d >> 8) & lanes) + rounding;
    // Masking after the shift drops the two bits that spill from each upper lane into the lane
    // below it.
    return ((even >> 2) & lanes) | (((odd >> 2) & lanes) << 8);
}

} // namespace

QImage ImagePyramid::halved(const QImage &image, Reduce reduce)
{
    const int w = image.width(), h = image.height();
    const int hw = (w + 1) / 2, hh = (h + 1) / 2;
    QImage result(hw, hh, image.format());
    // A null result, from a zero size or a failed allocation, is returned as is.
    if (result.isNull())
        return result;
    const bool rgb = reduce == Reduce::Average && image.format() != QImage::Format_Grayscale8;
    const int whole = w / 2; // blocks of two columns; an odd width ends with a block of one
    for (int y = 0; y < hh; ++y) {
        const uchar *row0 = image.constScanLine(2 * y);
        // An odd height repeats the last row as the second row of the final block.
        const uchar *row1 = image.constScanLine(std::min(2 * y + 1, h - 1));
        uchar *out = result.scanLine(y);
        if (rgb) {
            const auto *top = reinterpret_cast<const QRgb *>(row0);
            const auto *bottom = reinterpret_cast<const QRgb *>(row1);
            auto *halves = reinterpret_cast<QRgb *>(out);
            for (int x = 0; x < whole; ++x)
                halves[x] = average(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
            // An odd width's last column is averaged with itself, the same as repeating it.
            if (whole < hw)
                halves[whole] = average(top[w - 1], top[w - 1], bottom[w - 1], bottom[w - 1]);
            continue;
        }
        const auto reduceRow = [&](auto reduce4) {
            for (int x = 0; x < whole; ++x)
                out[x] = reduce4(row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]);
            if (whole < hw)
                out[whole] = reduce4(row0[w - 1], row0[w - 1], row1[w - 1], row1[w - 1]);
        };
        // Grayscale8 averages, Maximum and Minimum reduce one byte per pixel.
        if (reduce == Reduce::Average)
            reduceRow([](int a, int b, int c, int d) { return uchar((a + b + c + d + 2) / 4); });
        else if (reduce == Reduce::Maximum)
            reduceRow([](uchar a, uchar b, uchar c, uchar d) { return std::max(std::max(a, b), std::max(c, d)); });
        else
            reduceRow([](uchar a, uchar b, uchar c, uchar d) { return std::min(std::min(a, b), std::min(c, d)); });
    }
    return result;
}
