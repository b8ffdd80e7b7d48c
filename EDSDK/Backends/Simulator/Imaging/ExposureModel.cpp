/*
 * Converts the camera's Av, Tv and ISO codes into marked values through lookup tables, and into
 * stops through the eighth-stop code scale. metered() balances a shot against the reference
 * exposure of f/5.6, 1/80 s and ISO 100. It picks the missing settings with nearestCode, within
 * the metering limits. exposureStops() then measures how far the resulting settings lie from that
 * reference. Both depend on codeStops putting all three kinds of code on one scale, so their
 * differences can be added.
 */
#include "ExposureModel.h"

#include <QtGlobal>
#include <cmath>
#include <iterator>

namespace {

// One row of a lookup table; find scans linearly and returns the first row with the code.
struct CodeValue
{
    EdsInt32 code;
    double value;
};

// Marked f-numbers of the aperture codes.
constexpr CodeValue kApertures[] = {
    {0x08, 1.0}, {0x0B, 1.1}, {0x0C, 1.2}, {0x0D, 1.2}, {0x10, 1.4}, {0x13, 1.6}, {0x14, 1.8},
    {0x15, 1.8}, {0x18, 2.0}, {0x1B, 2.2}, {0x1C, 2.5}, {0x1D, 2.5}, {0x20, 2.8}, {0x23, 3.2},
    {0x24, 3.5}, {0x25, 3.5}, {0x28, 4.0}, {0x2B, 4.5}, {0x2C, 4.5}, {0x2D, 5.0}, {0x30, 5.6},
    {0x33, 6.3}, {0x34, 6.7}, {0x35, 7.1}, {0x38, 8.0}, {0x3B, 9.0}, {0x3C, 9.5}, {0x3D, 10.0},
    {0x40, 11.0}, {0x43, 13.0}, {0x44, 13.0}, {0x45, 14.0}, {0x48, 16.0}, {0x4B, 18.0},
    {0x4C, 19.0}, {0x4D, 20.0}, {0x50, 22.0}, {0x53, 25.0}, {0x54, 27.0}, {0x55, 29.0},
    {0x58, 32.0}, {0x5B, 36.0}, {0x5C, 38.0}, {0x5D, 40.0}, {0x60, 45.0}, {0x63, 51.0},
    {0x64, 54.0}, {0x65, 57.0}, {0x68, 64.0}, {0x6B, 72.0}, {0x6C, 76.0}, {0x6D, 80.0}, {0x70, 91.0},
};

// Marked exposure times of the shutter-speed codes; fractions are stored as their denominators
// (negative) so that the EXIF value can be the exact fraction.
constexpr CodeValue kShutterSpeeds[] = {
    {0x10, 30}, {0x13, 25}, {0x14, 20}, {0x15, 20}, {0x18, 15}, {0x1B, 13}, {0x1C, 10}, {0x1D, 10},
    {0x20, 8}, {0x23, 6}, {0x24, 6}, {0x25, 5}, {0x28, 4}, {0x2B, 3.2}, {0x2C, 3}, {0x2D, 2.5},
    {0x30, 2}, {0x33, 1.6}, {0x34, 1.5}, {0x35, 1.3}, {0x38, 1}, {0x3B, 0.8}, {0x3C, 0.7},
    {0x3D, 0.6}, {0x40, 0.5}, {0x43, 0.4}, {0x44, 0.3}, {0x45, 0.3}, {0x48, -4}, {0x4B, -5},
    {0x4C, -6}, {0x4D, -6}, {0x50, -8}, {0x53, -10}, {0x54, -10}, {0x55, -13}, {0x58, -15},
    {0x5B, -20}, {0x5C, -20}, {0x5D, -25}, {0x60, -30}, {0x63, -40}, {0x64, -45}, {0x65, -50},
    {0x68, -60}, {0x6B, -80}, {0x6C, -90}, {0x6D, -100}, {0x70, -125}, {0x73, -160}, {0x74, -180},
    {0x75, -200}, {0x78, -250}, {0x7B, -320}, {0x7C, -350}, {0x7D, -400}, {0x80, -500},
    {0x83, -640}, {0x84, -750}, {0x85, -800}, {0x88, -1000}, {0x8B, -1250}, {0x8C, -1500},
    {0x8D, -1600}, {0x90, -2000}, {0x93, -2500}, {0x94, -3000}, {0x95, -3200}, {0x98, -4000},
    {0x9B, -5000}, {0x9C, -6000}, {0x9D, -6400}, {0xA0, -8000},
};

// Any ISO code not listed here makes metered() treat the ISO as automatic.
constexpr CodeValue kIsoSpeeds[] = {
    {0x28, 6}, {0x30, 12}, {0x38, 25}, {0x40, 50}, {0x48, 100}, {0x4B, 125}, {0x4D, 160},
    {0x50, 200}, {0x53, 250}, {0x55, 320}, {0x58, 400}, {0x5B, 500}, {0x5D, 640}, {0x60, 800},
    {0x63, 1000}, {0x65, 1250}, {0x68, 1600}, {0x6B, 2000}, {0x6D, 2500}, {0x70, 3200},
    {0x73, 4000}, {0x75, 5000}, {0x78, 6400}, {0x7B, 8000}, {0x7D, 10000}, {0x80, 12800},
    {0x83, 16000}, {0x85, 20000}, {0x88, 25600}, {0x90, 51200}, {0x98, 102400},
};

constexpr EdsInt32 kReferenceAv = 0x30;  // f/5.6
constexpr EdsInt32 kReferenceTv = 0x6B;  // 1/80 s
constexpr EdsInt32 kReferenceIso = 0x48; // ISO 100
// The time of kReferenceTv; bulb shots measure their seconds against it.
constexpr double kReferenceSeconds = 1.0 / 80.0;

// Limits of what the camera picks itself while metering.
constexpr EdsInt32 kMeteredAvMin = 0x20, kMeteredAvMax = 0x50; // the lens: f/2.8 to f/22
constexpr EdsInt32 kMeteredTvMin = 0x10, kMeteredTvMax = 0xA0; // 30 s to 1/8000 s
// Each minimum is a code present in its table, so nearestCode's fallback to min is still a real
// setting.
constexpr EdsInt32 kAutoIsoMin = 0x48, kAutoIsoMax = 0x80;     // ISO 100 to 12800

template<size_t N>
const CodeValue *find(const CodeValue (&table)[N], EdsInt32 code)
{
    for (const auto &row : table)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The code of `table` within [min, max] nearest to `stops` (in the codes' own stop scale).
template<size_t N>
EdsInt32 nearestCode(const CodeValue (&table)[N], double stops, EdsInt32 min, EdsInt32 max)
{
    // If no row lies in [min, max], min is returned. On a tie the row met first wins, because a
    // later row must be closer by more than 1e-9.
    EdsInt32 best = min;
    double bestDistance = 1e9;
    for (const auto &row : table) {
        if (row.code < min || row.code > max)
            continue;
        const double distance = std::abs(ExposureModel::codeStops(row.code) - stops);
        if (distance < bestDistance - 1e-9) {
            bestDistance = distance;
            best = row.code;
        }
    }
    return best;
}

bool photographerSetsExposure(EdsInt32 aeMode)
{
    return aeMode == 3 || aeMode == 4; // M, Bulb
}

} // namespace

double ExposureModel::fNumber(EdsInt32 av)
{
    const CodeValue *row = find(kApertures, av);
    return row ? row->value : 0.0;
}

double ExposureModel::exposureSeconds(EdsInt32 tv)
{
    const CodeValue *row = find(kShutterSpeeds, tv);
    if (!row)
        return 0.0;
    return row->value < 0 ? 1.0 / -row->value : row->value;
}

int ExposureModel::isoSpeed(EdsInt32 iso)
{
    const CodeValue *row = find(kIsoSpeeds, iso);
    return row ? int(row->value) : 0;
}

double ExposureModel::codeStops(EdsInt32 code)
{
    // Example: 0x6B = 107 is 13 whole stops with remainder 3, read as a third, giving 13.33. 0x30
    // = 48 is exactly 6. Remainder 4 gives a half through the default case.
    const int whole = code / 8;
    switch (code % 8) {
    case 3: return whole + 1.0 / 3.0;
    case 5: return whole + 2.0 / 3.0;
    default: return whole + (code % 8) / 8.0;
    }
}

double ExposureModel::compensationStops(EdsInt32 code)
{
    // Only the low byte counts, read as a signed value: 0xF8 is −8, one stop down; 0x03 is +1/3.
    const int signedByte = qint8(quint8(code & 0xFF));
    const double stops = codeStops(std::abs(signedByte));
    return signedByte < 0 ? -stops : stops;
}

bool ExposureModel::isBulb(const ShotSettings &settings)
{
    return settings.aeMode == 4 || settings.tv == 0x0C;
}

double ExposureModel::shotSeconds(const ShotSettings &settings)
{
    if (isBulb(settings))
        return settings.bulbSeconds > 0 ? settings.bulbSeconds : 0.0;
    return exposureSeconds(settings.tv);
}

ShotSettings ExposureModel::metered(const ShotSettings &settings)
{
    ShotSettings result = settings;
    const double target = compensationStops(settings.exposureCompensation);
    // Exposure balance in stops: positive = too bright. Tv stops grow with shorter times,
    // Av stops with smaller apertures, ISO stops with higher sensitivity.
    const auto balance = [](const ShotSettings &s, double tvStops, double isoStops) {
        // At the reference settings balance is 0. Example: f/8 (0x38, 7 stops) at 1/80 s and ISO
        // 100 gives −1, one stop too dark.
        return (codeStops(kReferenceTv) - tvStops) + (isoStops - codeStops(kReferenceIso))
               - (codeStops(s.av) - codeStops(kReferenceAv));
    };
    // An ISO code not in the table counts as auto, and metering then starts from ISO 100.
    const bool autoIso = find(kIsoSpeeds, settings.iso) == nullptr;
    double isoStops = codeStops(autoIso ? kReferenceIso : settings.iso);

    if (photographerSetsExposure(settings.aeMode)) {
        // In M, auto ISO fills in the ISO that cancels the imbalance. For example, f/8 at 1/80 s
        // needs 9 + 0 + 1 = 10 stops, which is ISO 200 (0x50), clamped to ISO 100–12800. In bulb
        // the time is not a Tv code, so ISO 100 is used.
        if (autoIso && !isBulb(settings)) {
            const double tvStops = codeStops(settings.tv);
            const double needed = isoStops + target - balance(settings, tvStops, isoStops);
            result.iso = nearestCode(kIsoSpeeds, needed, kAutoIsoMin, kAutoIsoMax);
        } else if (autoIso) {
            result.iso = kReferenceIso;
        }
        return result;
    }

    switch (settings.aeMode) {
    case 2: { // Av: the camera picks the shutter speed
        // Too dark means a longer time. At f/8 the balance is −1, giving 13.33 − 1 = 12.33 stops,
        // which is code 0x63 (1/40 s).
        const double tvStops = codeStops(kReferenceTv) + balance(settings, codeStops(kReferenceTv), isoStops) - target;
        result.tv = nearestCode(kShutterSpeeds, tvStops, kMeteredTvMin, kMeteredTvMax);
        break;
    }
    case 1: { // Tv: the camera picks the aperture
        // The aperture is set to the reference so the balance counts only time and ISO. At 1/160 s
        // (0x73) the balance is −1, so the aperture opens one stop to f/4 (0x28).
        ShotSettings reference = settings;
        reference.av = kReferenceAv;
        const double excess = balance(reference, codeStops(settings.tv), isoStops) - target;
        result.av = nearestCode(kApertures, codeStops(kReferenceAv) + excess, kMeteredAvMin, kMeteredAvMax);
        break;
    }
    default: { // P and the automatic modes: both, along a program line
        ShotSettings reference = settings;
        reference.av = kReferenceAv;
        const double excess = balance(reference, codeStops(kReferenceTv), isoStops) - target;
        // Half the excess goes to the aperture; whatever the chosen aperture does not cover goes
        // to the time. Example: ISO 400 gives an excess of 2, so f/8 (7 stops), leaving 1 stop for
        // the time, 1/160 s.
        result.av = nearestCode(kApertures, codeStops(kReferenceAv) + excess / 2, kMeteredAvMin, kMeteredAvMax);
        const double remaining = excess - (codeStops(result.av) - codeStops(kReferenceAv));
        result.tv = nearestCode(kShutterSpeeds, codeStops(kReferenceTv) + remaining, kMeteredTvMin, kMeteredTvMax);
        break;
    }
    }
    // In the metered modes auto ISO stays at ISO 100; only the aperture and the time are metered.
    if (autoIso)
        result.iso = kReferenceIso;
    return result;
}

double ExposureModel::exposureStops(const ShotSettings &settings)
{
    double timeStops;
    if (isBulb(settings)) {
        // A bulb time counts its stops against 1/80 s: 1 s is log2(80), about 6.3 stops over.
        // Without a positive bulbSeconds the result is 0.
        const double seconds = settings.bulbSeconds > 0 ? settings.bulbSeconds : kReferenceSeconds;
        timeStops = std::log2(seconds / kReferenceSeconds);
    } else {
        // Unknown codes fall back to the reference, adding nothing to the total.
        const EdsInt32 tv = find(kShutterSpeeds, settings.tv) ? settings.tv : kReferenceTv;
        timeStops = codeStops(kReferenceTv) - codeStops(tv);
    }
    const EdsInt32 iso = find(kIsoSpeeds, settings.iso) ? settings.iso : kReferenceIso;
    const EdsInt32 av = find(kApertures, settings.av) ? settings.av : kReferenceAv;
    // A positive result means brighter than correct. A longer time or a higher ISO adds stops; a
    // smaller aperture takes them away.
    return timeStops + (codeStops(iso) - codeStops(kReferenceIso)) - (codeStops(av) - codeStops(kReferenceAv));
}
