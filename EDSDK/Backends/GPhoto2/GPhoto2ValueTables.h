/*
 * Declares the label/code tables that turn libgphoto2 widget texts into the camera library's
 * codes, one table per table-backed property.
 */
#pragma once

#include "EDSDK.h"

#include <span>

// The label and code tables of libgphoto2's Canon EOS configuration widgets.
namespace GPhoto2ValueTables {

struct Entry
{
    // The untranslated text, which sameText compares in both its written and translated form.
    const char *label;
    // For the ImageFormat table this is a packed libgphoto2 format, converted before use.
    EdsUInt32 code;
};

extern const std::span<const Entry> Iso;
extern const std::span<const Entry> Aperture;
extern const std::span<const Entry> ShutterSpeed;
extern const std::span<const Entry> ExposureCompensation;
extern const std::span<const Entry> MeteringMode;
extern const std::span<const Entry> AeMode;
extern const std::span<const Entry> DriveMode;
extern const std::span<const Entry> PictureStyle;
extern const std::span<const Entry> WhiteBalance;
extern const std::span<const Entry> FocusMode;
extern const std::span<const Entry> CameraOutput;
extern const std::span<const Entry> ImageFormat;

} // namespace GPhoto2ValueTables
