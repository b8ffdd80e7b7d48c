/*
 * Builds three 256-entry lookup tables, one per colour channel, that turn an sRGB scene value into
 * the value the sensor records, and applies them to RGB32 pixels. The constructor takes an
 * exposure gain from the metered settings and white-balance multipliers from the mismatch between
 * the scene's light and the light the setting assumes. Each table entry decodes sRGB to linear,
 * multiplies, rolls off highlights with a shoulder and encodes back to sRGB. After construction
 * the tables are fixed, so apply() only does lookups.
 */
#include "ToneCurve.h"

#include "ExposureModel.h"

#include <algorithm>
#include <cmath>

namespace {

double srgbToLinear(double v)
{
    // The standard sRGB transfer function; linearToSrgb below is its inverse.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double v)
{
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

const std::array<double, 256> &decodeTable()
{
    // Built once, on first use; function-local static initialisation is thread-safe in C++11 and
    // later, so curves built concurrently share one table.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = srgbToLinear(i / 255.0);
        return t;
    }();
    return table;
}

// Colour of a black body at `kelvin` as relative linear RGB (a common curve fit).
std::array<double, 3> blackBodyRgb(double kelvin)
{
    // Temperatures outside 1500..15000 K are clamped, and the fit works in hundreds of kelvin, so
    // 5200 K becomes t = 52.
    const double t = std::clamp(kelvin, 1500.0, 15000.0) / 100.0;
    double r, g, b;
    if (t <= 66) {
        r = 255;
        g = 99.4708025861 * std::log(t) - 161.1195681661;
    } else {
        r = 329.698727446 * std::pow(t - 60, -0.1332047592);
        g = 288.1221695283 * std::pow(t - 60, -0.0755148492);
    }
    if (t >= 66)
        b = 255;
    else if (t <= 19)
        b = 0;
    else
        b = 138.5177312231 * std::log(t - 10) - 305.0447927307;
    // Clamping to at least 1 keeps every channel above zero, which the white-balance division in
    // the constructor needs; blue would otherwise be 0 at or below 1900 K.
    const auto lin = [](double v) { return srgbToLinear(std::clamp(v, 1.0, 255.0) / 255.0); };
    return {lin(r), lin(g), lin(b)};
}

// Linear exposure to display value: straight up to the shoulder, then a soft roll-off to white.
double shoulder(double v)
{
    constexpr double knee = 0.8;
    // Values up to 0.8 pass unchanged. Above it the excess approaches the remaining 0.2
    // exponentially with slope 1 at the knee, so 1.0 maps to about 0.926 and no input exceeds 1.
    if (v <= knee)
        return v;
    const double excess = v - knee;
    return knee + (1.0 - knee) * (1.0 - std::exp(-excess / (1.0 - knee)));
}

} // namespace

double ToneCurve::assumedKelvin(EdsInt32 whiteBalance, EdsInt32 colorTemperature)
{
    switch (whiteBalance) {
    case 1: return 5200;  // daylight
    case 2: return 6000;  // cloudy
    case 3: return 3200;  // tungsten
    case 4: return 4000;  // fluorescent
    case 5: return 6000;  // flash
    case 8: return 7000;  // shade
    // A temperature of zero or less falls back to the scene's own light, which gives no cast.
    case 9: return colorTemperature > 0 ? colorTemperature : kSceneKelvin;
    default: return kSceneKelvin; // auto and custom white balances measure the light
    }
}

ToneCurve::ToneCurve(const ShotSettings &settings)
{
    // Each stop doubles the linear gain: +1 stop gives 2, and −1 gives 0.5.
    m_gain = std::pow(2.0, ExposureModel::exposureStops(settings));
    // A camera that assumes warmer light than there is corrects towards blue, and vice versa.
    const auto scene = blackBodyRgb(kSceneKelvin);
    const auto assumed = blackBodyRgb(assumedKelvin(settings.whiteBalance, settings.colorTemperature));
    std::array<double, 3> wb{};
    for (int c = 0; c < 3; ++c)
        wb[c] = (scene[c] / assumed[c]) / (scene[1] / assumed[1]);
    const double luminance = 0.2126 * wb[0] + 0.7152 * wb[1] + 0.0722 * wb[2];
    // Dividing by the Rec. 709 luminance of the multipliers means white balance shifts colour
    // without changing overall brightness.
    for (int c = 0; c < 3; ++c)
        m_whiteBalance[c] = wb[c] / luminance;

    const auto &decode = decodeTable();
    for (int c = 0; c < 3; ++c) {
        const double factor = m_gain * m_whiteBalance[c];
        for (int i = 0; i < 256; ++i) {
            // The clamp keeps the sRGB encode within 0..1, and lround picks the nearest 8-bit
            // code.
            const double out = linearToSrgb(std::clamp(shoulder(decode[i] * factor), 0.0, 1.0));
            m_tables[c][i] = uint8_t(std::lround(out * 255.0));
        }
    }
}

QByteArray ToneCurve::tableBytes() const
{
    // Compared by content, so two curves with equal gain and white balance give equal bytes.
    return QByteArray(reinterpret_cast<const char *>(m_tables.data()), qsizetype(sizeof m_tables));
}

void ToneCurve::apply(const uchar *source, int sourceStride, uchar *target, int targetStride, int width, int height) const
{
    // Whole pixels at a time (0xffRRGGBB, RGB32 in memory), with the tables widened to their
    // place in the pixel.
    std::array<uint32_t, 256> r, g, b;
    for (size_t i = 0; i < 256; ++i) {
        // Alpha is forced to 0xFF through the red table, so output pixels are opaque whatever the
        // input alpha. ORing the three pre-shifted lookups builds each pixel without unpacking it.
        r[i] = 0xFF000000u | uint32_t(m_tables[0][i]) << 16;
        g[i] = uint32_t(m_tables[1][i]) << 8;
        b[i] = m_tables[2][i];
    }
    for (int y = 0; y < height; ++y) {
        // Rows are reached through their strides, so padded scan lines work; qsizetype keeps y ×
        // stride from overflowing int on large pictures.
        const auto *in = reinterpret_cast<const uint32_t *>(source + qsizetype(y) * sourceStride);
        auto *out = reinterpret_cast<uint32_t *>(target + qsizetype(y) * targetStride);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = in[x];
            // Each pixel is read before it is written, which lets source and target be the same
            // buffer.
            out[x] = r[(px >> 16) & 0xFF] | g[(px >> 8) & 0xFF] | b[px & 0xFF];
        }
    }
}

void ToneCurve::apply(const QImage &source, QImage &target) const
{
    // Guarantees that the raw overload can write width × height 32-bit pixels into target.
    if (target.format() != QImage::Format_RGB32 || target.size() != source.size())
        target = QImage(source.size(), QImage::Format_RGB32);
    const int width = source.width();
    const int height = source.height();
    apply(source.constBits(), int(source.bytesPerLine()), target.bits(), int(target.bytesPerLine()), width, height);
}
