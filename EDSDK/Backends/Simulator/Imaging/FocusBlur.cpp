#include "FocusBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Blur of the scene's width per focus step at the widest aperture.
constexpr double kBlurPerStep = 0.0006;
constexpr double kReferenceAperture = 2.8;
// The blur grows until the lens's end stop (200 steps), so that every step shows in the picture.
constexpr double kMaxSigmaFraction = kBlurPerStep * 200;

// Rounded mean of a window's sum of 8-bit values, by a multiplication instead of a division:
// exact while 256 * window^2 stays below 2^32, for windows below 4096 pixels (the widest blur is
// a few hundred).
class WindowMean
{
public:
    explicit WindowMean(int window)
        : m_half(uint32_t(window / 2)), m_factor(((uint64_t(1) << 32) + uint64_t(window) - 1) / uint64_t(window))
    {
    }
    uchar operator()(int sum) const { return uchar((uint64_t(uint32_t(sum) + m_half) * m_factor) >> 32); }

private:
    uint32_t m_half;
    uint64_t m_factor;
};

// One pass along the rows of 4-byte pixels. Each row is copied with `radius` edge pixels
// repeated on either side, so that the running sum needs no bounds checks.
void boxPass(const uchar *src, uchar *dst, int width, int height, qsizetype stride, int radius)
{
    const int window = 2 * radius + 1;
    const WindowMean mean(window);
    std::vector<int> padded((size_t(width) + 2 * size_t(radius) + 1) * 3);
    for (int y = 0; y < height; ++y) {
        const uchar *in = src + y * stride;
        uchar *out = dst + y * stride;
        for (int i = -radius; i <= width + radius; ++i) {
            const uchar *p = in + std::clamp(i, 0, width - 1) * 4;
            int *q = padded.data() + size_t(i + radius) * 3;
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
        }
        int sum[3] = {0, 0, 0};
        for (int i = 0; i < window; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += padded[size_t(i) * 3 + size_t(c)];
        const int *leaving = padded.data();
        const int *entering = padded.data() + size_t(window) * 3;
        for (int x = 0; x < width; ++x, leaving += 3, entering += 3) {
            uchar *p = out + x * 4;
            for (int c = 0; c < 3; ++c) {
                p[c] = mean(sum[c]);
                sum[c] += entering[c] - leaving[c];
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

// The same passes down the columns, computed a row at a time (running sums for every column at
// once), so that memory is read and written in order rather than a row's length apart.
void boxPassDown(const uchar *src, uchar *dst, int width, int height, qsizetype stride, int radius)
{
    const WindowMean mean(2 * radius + 1);
    std::vector<int> sum(size_t(width) * 3);
    const auto row = [&](int y) { return src + std::clamp(y, 0, height - 1) * stride; };
    const auto add = [&](const uchar *line, int sign) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                sum[size_t(x) * 3 + size_t(c)] += sign * line[x * 4 + c];
    };
    for (int y = -radius; y <= radius; ++y)
        add(row(y), 1);
    for (int y = 0; y < height; ++y) {
        uchar *out = dst + y * stride;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                out[x * 4 + c] = mean(sum[size_t(x) * 3 + size_t(c)]);
            out[x * 4 + 3] = 0xFF;
        }
        add(row(y + radius + 1), 1);
        add(row(y - radius), -1);
    }
}

void smallPassDown(const uchar *src, uchar *dst, int width, int height, qsizetype stride, double a)
{
    const int wa = int(std::lround(a * 256));
    const int wc = 256 - 2 * wa;
    for (int y = 0; y < height; ++y) {
        const uchar *above = src + std::max(y - 1, 0) * stride;
        const uchar *mid = src + y * stride;
        const uchar *below = src + std::min(y + 1, height - 1) * stride;
        uchar *out = dst + y * stride;
        for (int x = 0; x < width * 4; x += 4) {
            for (int c = 0; c < 3; ++c)
                out[x + c] = uchar((wa * (above[x + c] + below[x + c]) + wc * mid[x + c] + 128) >> 8);
            out[x + 3] = 0xFF;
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
        smallPassDown(a.constBits(), b.bits(), width, height, stride, weight);
        return b;
    }
    // Three box passes of half-width r have a variance of r(r+1).
    const int radius = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
    boxPass(source.constBits(), a.bits(), width, height, stride, radius);
    boxPass(a.constBits(), b.bits(), width, height, stride, radius);
    boxPass(b.constBits(), a.bits(), width, height, stride, radius);
    boxPassDown(a.constBits(), b.bits(), width, height, stride, radius);
    boxPassDown(b.constBits(), a.bits(), width, height, stride, radius);
    boxPassDown(a.constBits(), b.bits(), width, height, stride, radius);
    return b;
}
