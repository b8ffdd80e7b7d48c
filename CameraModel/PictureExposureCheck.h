#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// Compares the exposure a picture file records (EXIF exposure time and f-number) with the one
// planned for it (a map with "tv" and/or "av" camera codes). Only what both sides know is
// compared; a shutter time may differ by a sixth of a stop and an f-number by 5 %, what the
// rounding of the recorded values allows.
class PictureExposureCheck
{
public:
    struct Recorded
    {
        std::optional<double> seconds;
        std::optional<double> fNumber;
    };
    // What the file records; nothing when it cannot be read.
    static std::optional<Recorded> read(const QString &path);
    // Empty when the recorded exposure is the planned one; otherwise what differs, as text
    // ("1/30 recorded, 1/60 planned").
    static QString mismatch(const Recorded &recorded, const QVariantMap &planned);
};
