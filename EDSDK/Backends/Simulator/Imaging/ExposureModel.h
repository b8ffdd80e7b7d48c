#pragma once

#include "ShotSettings.h"

// What the camera's exposure codes mean in physical terms, and how bright a shot comes out.
//
// The scene is correctly exposed at f/5.6, 1/80 s and ISO 100 (the factory settings). In M and
// Bulb the photographer's settings decide; in every other mode the camera meters: it picks the
// shutter speed (Av), the aperture (Tv) or both (P and the automatic modes) from the values a
// body offers, aiming at the correct exposure shifted by the compensation. Auto ISO picks the
// ISO the same way. Whatever cannot be reached within the limits shows as over- or underexposure.
class ExposureModel
{
public:
    // Marked values, as the camera prints them and writes them into EXIF.
    static double fNumber(EdsInt32 av);          // 0 when the code is unknown
    static double exposureSeconds(EdsInt32 tv);  // 0 for bulb and unknown codes
    static int isoSpeed(EdsInt32 iso);           // 0 for auto and unknown codes
    static double compensationStops(EdsInt32 code);

    // Stops counted by a code in eighths (thirds written as 3 and 5, halves as 4).
    static double codeStops(EdsInt32 code);

    // The settings after metering: Av/Tv/ISO filled in as the camera would choose them.
    static ShotSettings metered(const ShotSettings &settings);

    // Exposure of `settings` (already metered) in stops relative to the correct exposure.
    static double exposureStops(const ShotSettings &settings);

    // The exposure time of a shot: the Tv value, or bulbSeconds for a bulb shot.
    static double shotSeconds(const ShotSettings &settings);
    static bool isBulb(const ShotSettings &settings);

    // The lens's widest aperture (live view shows the scene through it unless the
    // depth-of-field preview stops down).
    static constexpr double kWidestAperture = 2.8;
    static constexpr double kSmallestAperture = 22.0;
};
