#pragma once

#include "ShotSettings.h"

#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>

// Per-channel lookup tables that turn the scene as lit (sRGB, correctly exposed, neutral under
// daylight) into what the sensor records: exposure gain in linear light, the colour cast of a
// white balance that does not match the light, and a film-like shoulder for highlights.
class ToneCurve
{
public:
    // `settings` must already be metered (ExposureModel::metered).
    explicit ToneCurve(const ShotSettings &settings);

    double gain() const { return m_gain; }
    // Channel multipliers of the white balance (red, green, blue), luminance-neutral.
    const std::array<double, 3> &whiteBalanceGains() const { return m_whiteBalance; }

    // Kelvin the camera assumes for the light under a white-balance setting.
    static double assumedKelvin(EdsInt32 whiteBalance, EdsInt32 colorTemperature);
    static constexpr double kSceneKelvin = 5200.0;

    // The table of one channel (0 red, 1 green, 2 blue): scene value to recorded value.
    const std::array<uint8_t, 256> &table(int channel) const { return m_tables[size_t(channel)]; }
    // The three tables one after the other: equal for two curves that develop a scene alike.
    QByteArray tableBytes() const;

    // Applies the tables from `source` (RGB32) into `target` (RGB32, same size; may be `source`).
    void apply(const QImage &source, QImage &target) const;
    // Same on raw 32-bit BGRX rows.
    void apply(const uchar *source, int sourceStride, uchar *target, int targetStride, int width, int height) const;

private:
    double m_gain = 1.0;
    std::array<double, 3> m_whiteBalance{1.0, 1.0, 1.0};
    std::array<std::array<uint8_t, 256>, 3> m_tables{}; // red, green, blue
};
