#include "FocusPeaking.h"

#include <cstdlib>
#include <vector>

namespace {
std::vector<int> luminance(const QImage &frame)
{
    const int w = frame.width(), h = frame.height();
    std::vector<int> luma(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        int *out = luma.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = (qRed(line[x]) * 77 + qGreen(line[x]) * 150 + qBlue(line[x]) * 29) >> 8;
    }
    return luma;
}
} // namespace

FocusPeaking::Result FocusPeaking::analyze(const QImage &input, bool withOverlay, const QColor &color, int threshold)
{
    Result result;
    if (input.width() < 3 || input.height() < 3)
        return result;
    const QImage frame = input.format() == QImage::Format_RGB32 || input.format() == QImage::Format_ARGB32
                             ? input
                             : input.convertToFormat(QImage::Format_RGB32);
    const int w = frame.width(), h = frame.height();
    const std::vector<int> luma = luminance(frame);
    if (withOverlay) {
        result.overlay = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        result.overlay.fill(Qt::transparent);
    }
    const QRgb mark = qPremultiply(color.rgba());
    double sum = 0, sumOfSquares = 0;
    for (int y = 1; y < h - 1; ++y) {
        const int *row = luma.data() + std::size_t(y) * std::size_t(w);
        QRgb *marks = withOverlay ? reinterpret_cast<QRgb *>(result.overlay.scanLine(y)) : nullptr;
        for (int x = 1; x < w - 1; ++x) {
            const int laplacian = 4 * row[x] - row[x - 1] - row[x + 1] - row[x - w] - row[x + w];
            sum += laplacian;
            sumOfSquares += double(laplacian) * laplacian;
            if (marks && std::abs(laplacian) > threshold)
                marks[x] = mark;
        }
    }
    const double count = double(w - 2) * double(h - 2);
    const double mean = sum / count;
    result.sharpness = sumOfSquares / count - mean * mean;
    return result;
}
