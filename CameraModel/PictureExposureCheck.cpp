/*
 * Reads exposure time and f-number from a picture's EXIF with Exiv2 and compares them with a
 * planned Tv and Av. `read` turns any Exiv2 error into no result. `mismatch` collects one text for
 * each value that differs and joins them with "; ".
 */
#include "PictureExposureCheck.h"

#include "ExposureBracketingSeries.h"
#include "ValueTables/TvToSecondsTransformer.h"

#include <QFile>
#include <QStringList>
#include <cmath>
#include <exiv2/exiv2.hpp>

namespace {
// Example: 1/60 planned, 1/50 recorded gives |log2(60/50)| ≈ 0.26 > 1/6, a mismatch; 1/64 recorded
// gives ≈ 0.09, accepted.
constexpr double SecondsTolerance = 1.0 / 6.0; // in stops
// Example: f/5.6 planned, 5.7 recorded gives 5.7/5.6 − 1 ≈ 0.018, within 0.05.
constexpr double FNumberTolerance = 0.05;      // relative

// Only the tag's first component is read; a missing or empty tag, or a zero denominator, gives
// nothing.
std::optional<double> rationalOf(const Exiv2::ExifData &exif, const char *key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end() || found->count() == 0)
        return std::nullopt;
    const Exiv2::Rational value = found->toRational(0);
    if (value.second == 0)
        return std::nullopt;
    return double(value.first) / double(value.second);
}

QString secondsText(double seconds)
{
    // Under 0.3 s a time is shown as a fraction, 0.01667 → "1/60"; longer ones in seconds with up
    // to 3 significant digits, 2 → "2''".
    if (seconds > 0 && seconds < 0.3)
        return QStringLiteral("1/%1").arg(std::lround(1.0 / seconds));
    return QString::number(seconds, 'g', 3) + QStringLiteral("''");
}
} // namespace

std::optional<PictureExposureCheck::Recorded> PictureExposureCheck::read(const QString &path)
{
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (image.get() == nullptr)
            return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        return Recorded{rationalOf(exif, "Exif.Photo.ExposureTime"), rationalOf(exif, "Exif.Photo.FNumber")};
    } catch (const Exiv2::Error &) {
        return std::nullopt;
    }
}

QString PictureExposureCheck::mismatch(const Recorded &recorded, const QVariantMap &planned)
{
    QStringList differences;
    if (planned.contains(ExposureBracketingSeries::TvKey) && recorded.seconds) {
        const QVariant tv = planned.value(ExposureBracketingSeries::TvKey);
        const double seconds = TvToSecondsTransformer::secondsFromTv(tv.toUInt());
        // A recorded time of zero or less always counts as different, which also keeps log2 away
        // from it; a planned time that is not positive skips the check.
        if (seconds > 0 && (*recorded.seconds <= 0 || std::abs(std::log2(*recorded.seconds / seconds)) > SecondsTolerance))
            differences << QStringLiteral("%1 recorded, %2 planned")
                               .arg(secondsText(*recorded.seconds), ExposureBracketingSeries::tvText(tv));
    }
    if (planned.contains(ExposureBracketingSeries::AvKey) && recorded.fNumber) {
        const QVariant av = planned.value(ExposureBracketingSeries::AvKey);
        bool ok = false;
        // The planned f-number comes from Av's display text; text that is not a number skips the
        // check.
        const double fNumber = ExposureBracketingSeries::avText(av).toDouble(&ok);
        if (ok && fNumber > 0 && std::abs(*recorded.fNumber / fNumber - 1.0) > FNumberTolerance)
            differences << QStringLiteral("f/%1 recorded, f/%2 planned")
                               .arg(QString::number(*recorded.fNumber, 'g', 3), ExposureBracketingSeries::avText(av));
    }
    return differences.join(QStringLiteral("; "));
}
