/*
 * Fills an exiv2 ExifData for one shot. The settings first go through ExposureModel::metered, so
 * aperture, time and ISO are the values the camera would have chosen. The helpers here then turn
 * those values into EXIF rationals and codes. The camera name, serial and lens are repeated in the
 * Canon maker-note tags.
 */
#include "ExifBuilder.h"

#include "CanonAfInfo.h"
#include "ExposureModel.h"

#include <QDateTime>
#include <cmath>

namespace {

// Rounds to the nearest 1/denominator: 5.6 with the default 10 gives 56/10. The result is
// unsigned, so negative values go through signedRational.
Exiv2::URational rational(double value, int denominator = 10)
{
    return {uint32_t(std::lround(value * denominator)), uint32_t(denominator)};
}

Exiv2::Rational signedRational(double value, int denominator)
{
    return {int32_t(std::lround(value * denominator)), int32_t(denominator)};
}

// Adds a tag holding an array of unsigned shorts, for array-valued tags such as the AF
// information.
void setShorts(Exiv2::ExifData &exif, const Exiv2::ExifKey &key, const std::vector<uint16_t> &values)
{
    Exiv2::UShortValue value;
    for (uint16_t v : values)
        value.value_.push_back(v);
    exif.add(key, &value);
}

} // namespace

// Maps the camera's AE mode codes to EXIF ExposureProgram values; any unlisted mode counts as
// program (2).
int ExifBuilder::exposureProgram(EdsInt32 aeMode)
{
    switch (aeMode) {
    case 0: return 2;   // program
    case 1: return 4;   // shutter priority
    case 2: return 3;   // aperture priority
    case 3:
    case 4: return 1;   // manual, bulb
    case 0x0A:
    case 0x0C: return 7; // portrait
    case 0x0D: return 8; // landscape
    case 0x05:
    case 0x13:
    case 0x16: return 5; // creative
    case 0x0B: return 6; // action
    default: return 2;
    }
}

int ExifBuilder::meteringMode(EdsInt32 canonMeteringMode)
{
    switch (canonMeteringMode) {
    case 1: return 3; // spot
    case 3: return 5; // evaluative: pattern
    case 4: return 6; // partial
    case 5: return 2; // centre-weighted average
    // 0 is EXIF's "unknown", used for every other code.
    default: return 0;
    }
}

Exiv2::URational ExifBuilder::exposureTime(const ShotSettings &metered)
{
    const double seconds = ExposureModel::shotSeconds(metered);
    if (seconds <= 0)
        return {0, 1};
    // Times below a quarter second are written as 1/n, so 1/80 s stays exactly 1/80 instead of
    // rounding to 0/10. Longer times are written in tenths, e.g. 2.5 s as 25/10 and 0.3 s as 3/10.
    if (seconds < 0.25)
        return {1, uint32_t(std::lround(1.0 / seconds))};
    return rational(seconds, 10);
}

Exiv2::ExifData ExifBuilder::build(const ShotSettings &settings)
{
    // The exposure tags use the metered copy; date, orientation, flash, lens and sizes come from
    // settings unchanged.
    const ShotSettings shot = ExposureModel::metered(settings);
    const QDateTime taken = settings.dateTaken.isValid() ? settings.dateTaken : QDateTime::currentDateTime();
    const std::string date = taken.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
    const std::string model = settings.cameraName.toStdString();
    const double fNumber = ExposureModel::fNumber(shot.av);
    const double seconds = ExposureModel::shotSeconds(shot);
    const bool manualExposure = shot.aeMode == 3 || shot.aeMode == 4;

    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Canon";
    exif["Exif.Image.Model"] = model;
    exif["Exif.Image.Orientation"] = uint16_t(settings.orientation);
    exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    exif["Exif.Image.DateTime"] = date;

    exif["Exif.Photo.ExposureTime"] = exposureTime(shot);
    // An unknown aperture code gives 0, and then both aperture tags are left out. ApertureValue is
    // the APEX value 2·log2(N): f/5.6 gives about 4.97.
    if (fNumber > 0) {
        exif["Exif.Photo.FNumber"] = rational(fNumber, 10);
        exif["Exif.Photo.ApertureValue"] = rational(2 * std::log2(fNumber), 1000000);
    }
    // ShutterSpeedValue is the APEX value −log2(t). It is signed because times over one second go
    // negative: 1/80 s gives about 6.32, and 2 s gives −1.
    if (seconds > 0)
        exif["Exif.Photo.ShutterSpeedValue"] = signedRational(-std::log2(seconds), 1000000);
    exif["Exif.Photo.ExposureProgram"] = uint16_t(exposureProgram(shot.aeMode));
    // ISO 102400 does not fit the 16-bit tag and is written as 65535.
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(std::min(ExposureModel::isoSpeed(shot.iso), 65535));
    exif["Exif.Photo.ExifVersion"].setValue("48 50 51 49"); // "0231"
    exif["Exif.Photo.DateTimeOriginal"] = date;
    exif["Exif.Photo.DateTimeDigitized"] = date;
    // Manual and bulb shots record zero bias whatever the compensation setting. Other modes write
    // the compensation in thirds, so +1/3 stop becomes 1/3.
    exif["Exif.Photo.ExposureBiasValue"] =
        signedRational(manualExposure ? 0.0 : ExposureModel::compensationStops(shot.exposureCompensation), 3);
    exif["Exif.Photo.MeteringMode"] = uint16_t(meteringMode(shot.meteringMode));
    // In EXIF terms, 0x09 is "fired, compulsory flash mode" and 0x10 is "not fired, flash
    // suppressed".
    exif["Exif.Photo.Flash"] = uint16_t(settings.flashFired ? 0x09 : 0x10);
    exif["Exif.Photo.FocalLength"] = rational(settings.focalLength, 1);
    exif["Exif.Photo.ColorSpace"] = uint16_t(1);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(settings.pictureWidth);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(settings.pictureHeight);
    exif["Exif.Photo.ExposureMode"] = uint16_t(manualExposure ? 1 : 0);
    exif["Exif.Photo.WhiteBalance"] = uint16_t(settings.whiteBalance == 0 ? 0 : 1);
    exif["Exif.Photo.SceneCaptureType"] = uint16_t(0);
    // The serial is zero-padded to twelve digits: 1234 becomes 000000001234.
    exif["Exif.Photo.BodySerialNumber"] = QString::number(settings.serialNumber).rightJustified(12, QLatin1Char('0')).toStdString();
    exif["Exif.Photo.LensModel"] = settings.lensName.toStdString();

    // Canon maker note.
    exif["Exif.Canon.ImageType"] = model;
    exif["Exif.Canon.FirmwareVersion"] = "Firmware Version 1.0.0";
    exif["Exif.Canon.OwnerName"] = "";
    exif["Exif.Canon.SerialNumber"] = uint32_t(settings.serialNumber);
    // Tag 0x0026 of the Canon maker note is written by number and carries the AF information that
    // CanonAfInfo encodes for this shot.
    setShorts(exif, Exiv2::ExifKey(0x0026, "Canon"), CanonAfInfo::forShot(settings).encode());
    exif["Exif.Canon.LensModel"] = settings.lensName.toStdString();
    return exif;
}
