#include "FocusBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Blur of the scene's width per focus step at the widest aperture.
constexpr double kBlurPerStep = 0.0006;
constexpr double kReferenceAperture = 2.8;
constexpr double kMaxSigmaFraction = 0.03;

// One pass along rows (or columns, with the strides swapped) of 4-byte pixels.
void boxPass(const uchar *src, uchar *dst, int length, int lines, qsizetype pixelStep, qsizetype lineStep, int radius)
{
    const int window = 2 * radius + 1;
    std::vector<int> buffer(size_t(length) * 3);
    for (int line = 0; line < lines; ++line) {
        const uchar *in = src + line * lineStep;
        uchar *out = dst + line * lineStep;
        for (int i = 0; i < length; ++i) {
            const uchar *p = in + i * pixelStep;
            buffer[size_t(i) * 3] = p[0];
            buffer[size_t(i) * 3 + 1] = p[1];
            buffer[size_t(i) * 3 + 2] = p[2];
        }
        int sum[3] = {0, 0, 0};
        const auto at = [&](int i, int c) { return buffer[size_t(std::clamp(i, 0, length - 1)) * 3 + c]; };
        for (int i = -radius; i <= radius; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += at(i, c);
        for (int i = 0; i < length; ++i) {
            uchar *p = out + i * pixelStep;
            for (int c = 0; c < 3; ++c) {
                p[c] = uchar((sum[c] + window / 2) / window);
                sum[c] += at(i + radius + 1, c) - at(i - radius, c);
            }
            p[3] = 0xFF;
        }
    }
}

// A three-tap kernel [a, 1-2a, a] for blurs below one pixel.
void smallPass(const uchar *src, uchar *dst, int length, int lines, qsizetype pixelStep, qsizetype lineStep, double a)
{
    const int wa = int(std::lround(a * 256));
    const int wc = 256 - 2 * wa;
    std::vector<uchar> line(size_t(length) * 4);
    for (int l = 0; l < lines; ++l) {
        const uchar *in = src + l * lineStep;
        uchar *out = dst + l * lineStep;
        for (int i = 0; i < length; ++i)
            std::copy_n(in + i * pixelStep, 4, line.data() + size_t(i) * 4);
        for (int i = 0; i < length; ++i) {
            const uchar *left = line.data() + size_t(std::max(i - 1, 0)) * 4;
            const uchar *mid = line.data() + size_t(i) * 4;
            const uchar *right = line.data() + size_t(std::min(i + 1, length - 1)) * 4;
            uchar *p = out + i * pixelStep;
            for (int c = 0; c < 3; ++c)
                p[c] = uchar((wa * (left[c] + right[c]) + wc * mid[c] + 128) >> 8);
            p[3] = 0xFF;
        }
    }
}

} // namespace

double FocusBlur::sigmaPixels(int focusPosition, double fNumber, double sceneWidthPixels)
{
    if (fNumber <= 0)
        fNumber = kReferenceAperture;
    const double fraction = std::min(kBlurPerStep * std::abs(focusPosition) * kReferenceAperture / fNumber, kMaxSigmaFraction);
    return fraction * sceneWidthPixels;
}

double FocusBlur::quantize(double sigma)
{
    if (sigma < 0.3)
        return 0.0;
    if (sigma < 1.0)
        return std::round(sigma * 10) / 10;
    return std::round(sigma * 2) / 2;
}

QImage FocusBlur::blur(const QImage &image, double sigma)
{
    sigma = quantize(sigma);
    if (sigma <= 0.0 || image.isNull())
        return image;
    QImage source = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage a(source.size(), QImage::Format_RGB32);
    QImage b(source.size(), QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();
    const qsizetype stride = source.bytesPerLine();
    Q_ASSERT(a.bytesPerLine() == stride);

    if (sigma < 1.0) {
        const double weight = std::min(sigma * sigma / 2.0, 1.0 / 3.0);
        smallPass(source.constBits(), a.bits(), width, height, 4, stride, weight);
        smallPass(a.constBits(), b.bits(), height, width, stride, 4, weight);
        return b;
    }
    // Three box passes of half-width r have a variance of r(r+1).
    const int radius = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
    boxPass(source.constBits(), a.bits(), width, height, 4, stride, radius);
    boxPass(a.constBits(), b.bits(), width, height, 4, stride, radius);
    boxPass(b.constBits(), a.bits(), width, height, 4, stride, radius);
    boxPass(a.constBits(), b.bits(), height, width, stride, 4, radius);
    boxPass(b.constBits(), a.bits(), height, width, stride, 4, radius);
    boxPass(a.constBits(), b.bits(), height, width, stride, 4, radius);
    return b;
}
