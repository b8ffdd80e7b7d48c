/*
 * Computes one frame's sharpness figure and, when asked, its peaking overlay and marked
 * rectangles, in a single pass over the rows. Luminance is kept for a sliding window of three rows
 * whose pointers rotate, so each row is converted only once. Each interior pixel's four-neighbour
 * Laplacian feeds integer sums for the variance and, above the threshold, sets a premultiplied
 * mark. Marked tile columns are collected per band of AreaTileHeight rows and merged into runs
 * when the band closes. The outermost rows and columns get no Laplacian and no mark.
 */
#include "FocusPeaking.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
// Columns whose squared Laplacians (at most 1020² each) are summed in 32 bits before being added up.
constexpr int ColumnsPerSum = 4096;

// Reads 32-bit pixels, which analyze guarantees by converting first; the weights add up to 256, so
// the shift keeps the result within 0..255.
void luminanceRow(const QImage &frame, int y, qint16 *out)
{
    const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
    for (int x = 0, w = frame.width(); x < w; ++x)
        out[x] = qint16((qRed(line[x]) * 77 + qGreen(line[x]) * 150 + qBlue(line[x]) * 29) >> 8);
}
} // namespace

FocusPeaking::Result FocusPeaking::analyze(const QImage &input, bool withOverlay, const QColor &color, int threshold)
{
    Result result;
    // Below 3×3 there is no interior pixel: the result stays at sharpness 0, a null overlay and no
    // areas.
    if (input.width() < 3 || input.height() < 3)
        return result;
    const QImage frame = input.format() == QImage::Format_RGB32 || input.format() == QImage::Format_ARGB32
                             ? input
                             : input.convertToFormat(QImage::Format_RGB32);
    const int w = frame.width(), h = frame.height();
    if (withOverlay) {
        result.overlay = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        result.overlay.fill(Qt::transparent);
    }
    // Premultiplied to match the overlay's format.
    const QRgb mark = qPremultiply(color.rgba());

    // Three rows of luminance at a time and whole-number sums, so that the loops vectorise and
    // the frame is read once.
    // Which tiles of the current band of rows hold marks.
    const int tileColumns = (w + AreaTileWidth - 1) / AreaTileWidth;
    std::vector<char> bandTiles(std::size_t(tileColumns), 0);
    // Merges each run of adjacent marked tiles into one rectangle and clears the flags for the
    // next band. For example, with w = 100 there are 4 tiles; if tiles 2 and 3 are set, left = 64
    // and width = min(100, 128) − 64 = 36.
    const auto closeBand = [&](int bandTop, int bandBottom) {
        for (int column = 0; column < tileColumns;) {
            if (!bandTiles[std::size_t(column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < tileColumns && bandTiles[std::size_t(column)])
                bandTiles[std::size_t(column++)] = 0;
            const int left = first * AreaTileWidth;
            result.markedAreas.append(QRect(left, bandTop, std::min(w, column * AreaTileWidth) - left, bandBottom - bandTop + 1));
        }
    };

    std::vector<qint16> rows(std::size_t(w) * 3);
    std::vector<qint32> laplacians(static_cast<std::size_t>(w));
    // One buffer holds all three rows; only the pointers move between rows.
    qint16 *above = rows.data(), *row = above + w, *below = row + w;
    luminanceRow(frame, 0, above);
    luminanceRow(frame, 1, row);
    qint64 sum = 0;
    quint64 sumOfSquares = 0;
    for (int y = 1; y < h - 1; ++y) {
        luminanceRow(frame, y + 1, below);
        qint32 *lap = laplacians.data();
        // Columns are summed in chunks because 4096 × 1020² = 4,261,478,400 still fits below 2³²,
        // so a chunk's squares cannot overflow 32 bits.
        for (int start = 1; start < w - 1; start += ColumnsPerSum) {
            const int end = std::min(w - 1, start + ColumnsPerSum);
            qint32 partSum = 0;
            quint32 partSquares = 0;
            for (int x = start; x < end; ++x) {
                // Ranges from −1020 to 1020 for 8-bit luminance.
                const qint32 laplacian = 4 * row[x] - row[x - 1] - row[x + 1] - above[x] - below[x];
                lap[x] = laplacian;
                partSum += laplacian;
                partSquares += quint32(laplacian * laplacian);
            }
            sum += partSum;
            sumOfSquares += partSquares;
        }
        if (withOverlay) {
            auto *marks = reinterpret_cast<QRgb *>(result.overlay.scanLine(y));
            for (int x = 1; x < w - 1; ++x) {
                if (std::abs(lap[x]) > threshold) {
                    marks[x] = mark;
                    bandTiles[std::size_t(x / AreaTileWidth)] = 1;
                }
            }
            const int bandTop = y - y % AreaTileHeight;
            // A band closes on its last row or on the last interior row. For h = 20 the bands are
            // rows 0–7, 8–15 and then 16–19, the last closed at y = 18 and cut to h − 1.
            if (y == h - 2 || y % AreaTileHeight == AreaTileHeight - 1)
                closeBand(bandTop, std::min(h - 1, bandTop + AreaTileHeight - 1));
        }
        // The old top row's buffer is reused for the next row below.
        qint16 *oldest = above;
        above = row;
        row = below;
        below = oldest;
    }
    const double count = double(w - 2) * double(h - 2);
    const double mean = double(sum) / count;
    // The variance is E[L²] − (E[L])² over the (w−2)·(h−2) interior pixels.
    result.sharpness = double(sumOfSquares) / count - mean * mean;
    return result;
}
