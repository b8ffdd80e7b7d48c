#include "DecodeLimit.h"

#include "Localization.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;
// A decoded picture and one working copy of it (a scaled rendition, a format conversion).
constexpr qint64 MemoryPerPixel = 2 * DecodeLimit::BytesPerPixel;
// Coefficients a multi-scan JPEG keeps for each pixel of each component (one 16-bit value).
constexpr qint64 CoefficientBytes = 2;

// What LibRaw holds while developing, per sensor pixel: the sensor data (16 bits), then per
// developed pixel four 16-bit channels and the 8-bit RGB result. At half size a developed pixel
// stands for four sensor pixels.
constexpr double FullDevelopmentBytes = 2 + 8 + 3;
constexpr double HalfDevelopmentBytes = 2 + (8 + 3) / 4.0;

qint64 pixelCount(QSize size)
{
    return size.isEmpty() ? 0 : qint64(size.width()) * size.height();
}

qint64 scaledPixels(QSize size, int numerator)
{
    const qint64 width = (qint64(size.width()) * numerator + 7) / 8;
    const qint64 height = (qint64(size.height()) * numerator + 7) / 8;
    return width * height;
}

} // namespace

DecodeLimit::DecodeLimit(qint64 maximumPixels, qint64 maximumWorkingBytes)
    : m_maximumPixels(std::max<qint64>(1, maximumPixels))
    , m_maximumWorkingBytes(std::max<qint64>(1, maximumWorkingBytes))
{
}

DecodeLimit DecodeLimit::forMemory(qint64 physicalMemory)
{
    const qint64 pixels = std::min(2 * LargestCameraPixels, physicalMemory / 8 / MemoryPerPixel);
    return DecodeLimit(pixels, pixels * MemoryPerPixel);
}

const DecodeLimit &DecodeLimit::forThisMachine()
{
    static const DecodeLimit limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        // Unknown memory: assume a small machine of 2 GB.
        const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 2048 * MiB;
        return forMemory(memory);
    }();
    return limit;
}

int DecodeLimit::maximumPictureMegabytes() const
{
    return int(std::max<qint64>(1, m_maximumPixels * BytesPerPixel / MiB));
}

int DecodeLimit::maximumWorkingMegabytes() const
{
    return int(std::max<qint64>(1, m_maximumWorkingBytes / MiB));
}

QString DecodeLimit::tooManyPixels(QSize declared) const
{
    return LocalizedString("Picture too large reason")
        .arg(declared.width())
        .arg(declared.height())
        .arg(double(m_maximumPixels) / 1e6, 0, 'g', 3);
}

DecodeLimit::JpegPlan DecodeLimit::planJpeg(QSize declared, int components, bool multiScan, int wantedNumerator) const
{
    JpegPlan plan;
    if (declared.isEmpty() || components <= 0)
        return plan;
    // The coefficients of every scan are held at full size, whatever the scale.
    const qint64 coefficients = pixelCount(declared) * components * CoefficientBytes;
    if (multiScan && coefficients > m_maximumWorkingBytes) {
        plan.refusal = LocalizedString("Progressive picture too large reason")
                           .arg(declared.width())
                           .arg(declared.height())
                           .arg(coefficients / MiB)
                           .arg(m_maximumWorkingBytes / MiB);
        return plan;
    }
    for (int numerator = std::clamp(wantedNumerator, 1, 8); numerator >= 1; --numerator) {
        if (scaledPixels(declared, numerator) <= m_maximumPixels) {
            plan.scaleNumerator = numerator;
            return plan;
        }
    }
    plan.refusal = tooManyPixels(declared);
    return plan;
}

DecodeLimit::RawPlan DecodeLimit::planRaw(QSize rawSize) const
{
    RawPlan plan;
    const qint64 pixels = pixelCount(rawSize);
    const double workingBytes = double(m_maximumWorkingBytes);
    if (pixels <= m_maximumPixels && pixels * FullDevelopmentBytes <= workingBytes)
        return plan;
    if (pixels / 4 <= m_maximumPixels && pixels * HalfDevelopmentBytes <= workingBytes) {
        plan.halfSize = true;
        return plan;
    }
    plan.refused = true;
    plan.refusal = tooManyPixels(rawSize);
    return plan;
}

QString DecodeLimit::refusalForBitmap(QSize size) const
{
    return pixelCount(size) <= m_maximumPixels ? QString() : tooManyPixels(size);
}
