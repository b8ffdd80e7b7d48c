/*
 * Fills a MetaData object from one picture file. A MetaDataReader opens the file, and each field
 * is taken from an EXIF tag or a reader helper. Three static rules turn raw tag values into
 * megapixels, a rotation angle and a local date. The rating has its own setter and signal and is
 * set before the other fields, which are all announced together by one valuesChanged. A file that
 * cannot be read empties every field but leaves the rating as it was.
 */
#include "MetaData.h"

#include "MetaDataReader.h"

#include <QDateTime>
#include <cmath>
#include <ctime>

MetaData::MetaData(QObject *parent)
    : QObject(parent)
{
}

MetaData *MetaData::metaDataForImage(const QString &path, QObject *parent)
{
    auto *metaData = new MetaData(parent);
    // The object is filled before it is returned, so its first valuesChanged fires before any
    // receiver can be connected.
    metaData->retriveInfoForImage(path);
    return metaData;
}

void MetaData::retriveInfoForImage(const QString &path)
{
    const MetaDataReader reader(path);
    if (!reader.isOpen()) {
        resetAllValues();
        return;
    }
    setIptcStarRating(reader.rating());
    // Filled in this order, which the metadata panel's notices follow.
    m_values[CameraModelName] = reader.text("Exif.Image.Model");
    m_values[LensName] = reader.text("Exif.Photo.LensModel");
    m_values[Iso] = reader.integer("Exif.Photo.ISOSpeedRatings");
    m_values[ExposureTime] = reader.number("Exif.Photo.ExposureTime");
    m_values[StopFNumber] = reader.number("Exif.Photo.FNumber");
    m_values[FocalLength] = reader.number("Exif.Photo.FocalLength");
    m_values[Date] = dateFromExifText(reader.text("Exif.Photo.DateTimeOriginal").toString());
    m_values[CameraManufacturerName] = reader.text("Exif.Image.Make");
    m_values[FlashMode] = reader.integer("Exif.Photo.Flash");
    m_values[FlashCompensation] = reader.flashCompensation();
    m_values[WhiteBalance] = reader.integer("Exif.Photo.WhiteBalance");
    m_values[ExposureProgram] = reader.integer("Exif.Photo.ExposureProgram");
    m_values[MeteringMode] = reader.integer("Exif.Photo.MeteringMode");
    m_values[ExposureMode] = reader.integer("Exif.Photo.ExposureMode");
    m_values[WidthInPixels] = reader.integer("Exif.Photo.PixelXDimension");
    m_values[HeightInPixels] = reader.integer("Exif.Photo.PixelYDimension");
    // Derived from the two values stored just above, so it must stay after them; if either is
    // absent, this field is absent too.
    m_values[ImageSizeInMegaPixels] = megaPixels(m_values[WidthInPixels], m_values[HeightInPixels]);
    m_values[ColorSpace] = reader.profileName();
    m_values[DegreesToRotate] = degreesToRotateForOrientation(reader.integer("Exif.Image.Orientation"));
    emit valuesChanged();
}

void MetaData::resetAllValues()
{
    // Value-initialising the array makes every QVariant invalid; m_rating is a separate member and
    // is not touched.
    m_values = {};
    emit valuesChanged();
}

void MetaData::setIptcStarRating(const QVariant &rating)
{
    m_rating = rating;
    emit iptcStarRatingChanged();
}

QVariant MetaData::ratingInFile(const QString &path)
{
    const MetaDataReader reader(path);
    return reader.rating();
}

QVariant MetaData::megaPixels(const QVariant &width, const QVariant &height)
{
    if (!width.isValid() || !height.isValid())
        return {};
    // Single precision, then cut (not rounded) to two decimals: 5184 x 3456 is 17.91.
    const float m = float(width.toLongLong()) * float(height.toLongLong()) / 1000000.0f;
    return double(std::trunc(m * 100.0f)) / 100.0;
}

int MetaData::degreesToRotateForOrientation(const QVariant &orientation)
{
    // Mirrored orientations (2, 4, 5, 7) turn like their unmirrored neighbours.
    switch (orientation.isValid() ? orientation.toInt() : 1) {
    case 3: case 4: return 180;
    case 5: case 6: return 270;
    case 7: case 8: return 90;
    default: return 0;
    }
}

QVariant MetaData::dateFromExifText(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    std::tm parts{};
    const char *end = strptime(bytes.constData(), "%Y:%m:%d %H:%M:%S", &parts);
    // The whole trimmed text must match the pattern; any trailing characters reject it.
    if (!end || *end != '\0')
        return {};
    parts.tm_isdst = -1;   // local time, with the daylight-saving rule of that date
    const std::time_t seconds = std::mktime(&parts);
    // mktime answers -1 for a time it cannot represent, so that case is read as no date.
    if (seconds == std::time_t(-1))
        return {};
    return QDateTime::fromSecsSinceEpoch(qint64(seconds));
}
