#include "FocusInfoReader.h"

#include "CanonAfInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {

// Maker-note tags that hold AF information in the 16-bit array layout, newest first.
constexpr uint16_t kAfInfoTags[] = {0x003C, 0x0026};

std::optional<CanonAfInfo> findAfInfo(const Exiv2::ExifData &exif)
{
    for (uint16_t tag : kAfInfoTags) {
        for (const Exiv2::Exifdatum &datum : exif) {
            if (datum.tag() != tag || datum.groupName() != "Canon")
                continue;
            if (datum.typeId() != Exiv2::unsignedShort && datum.typeId() != Exiv2::signedShort)
                continue;
            std::vector<uint16_t> values;
            values.reserve(size_t(datum.count()));
            for (long i = 0; i < datum.count(); ++i)
                values.push_back(uint16_t(datum.toLong(i)));
            if (auto info = CanonAfInfo::decode(values))
                return info;
        }
    }
    // exiv2 presents the older tag 0x0012 as the group "CanonPi", one entry per array position
    // with the position as its tag number.
    std::vector<uint16_t> older;
    for (const Exiv2::Exifdatum &datum : exif) {
        if (datum.groupName() != "CanonPi" || datum.count() < 1)
            continue;
        if (older.size() <= datum.tag())
            older.resize(size_t(datum.tag()) + 1);
        older[datum.tag()] = uint16_t(datum.toLong(0));
    }
    return CanonAfInfo::decodeOlderRecord(older);
}

long exifNumber(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it != exif.end() && it->count() > 0 ? it->toLong(0) : 0;
}

void fill(const CanonAfInfo &af, QSize picture, EdsFocusInfo *info)
{
    // Positions are given in the AF frame; scale them to the picture when the two differ.
    const int frameWidth = af.afImageWidth > 0 ? af.afImageWidth : picture.width();
    const int frameHeight = af.afImageHeight > 0 ? af.afImageHeight : picture.height();
    const double sx = picture.width() > 0 && frameWidth > 0 ? double(picture.width()) / frameWidth : 1.0;
    const double sy = picture.height() > 0 && frameHeight > 0 ? double(picture.height()) / frameHeight : 1.0;
    const int width = picture.width() > 0 ? picture.width() : frameWidth;
    const int height = picture.height() > 0 ? picture.height() : frameHeight;

    info->imageRect = {{0, 0}, {width, height}};
    const int count = std::min<int>(int(af.points.size()), 128);
    info->pointNumber = EdsUInt32(count);
    for (int i = 0; i < count; ++i) {
        const CanonAfInfo::Point &p = af.points[i];
        EdsFocusPoint &out = info->focusPoint[i];
        const double w = p.width * sx;
        const double h = p.height * sy;
        // Canon measures from the picture's centre with y pointing up.
        out.rect.point.x = EdsInt32(std::lround(width / 2.0 + p.x * sx - w / 2));
        out.rect.point.y = EdsInt32(std::lround(height / 2.0 - p.y * sy - h / 2));
        out.rect.size.width = EdsInt32(std::lround(w));
        out.rect.size.height = EdsInt32(std::lround(h));
        out.valid = (i < af.validPoints && p.width > 0 && p.height > 0) ? 1 : 0;
        out.selected = p.selected ? 1 : 0;
        out.justFocus = p.inFocus ? 1 : 0;
    }
    info->executeMode = EdsUInt32(af.areaMode);
}

template<typename Open>
EdsError readImage(Open open, EdsFocusInfo *info)
{
    // exiv2's XMP support must be set up once before threads read files that carry XMP
    // (a rating written by exiftool, for instance).
    static std::once_flag xmpReady;
    std::call_once(xmpReady, [] { Exiv2::XmpParser::initialize(); });
    try {
        auto image = open();
        if (!image.get())
            return EDS_ERR_FILE_FORMAT_UNRECOGNIZED;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        const std::optional<CanonAfInfo> af = findAfInfo(exif);
        if (!af)
            return EDS_ERR_MISSING_SUBCOMPONENT;
        QSize picture(int(exifNumber(exif, "Exif.Photo.PixelXDimension")), int(exifNumber(exif, "Exif.Photo.PixelYDimension")));
        if (picture.width() <= 0 || picture.height() <= 0)
            picture = QSize(af->afImageWidth, af->afImageHeight);
        fill(*af, picture, info);
        return EDS_ERR_OK;
    } catch (const std::exception &) {
        std::memset(info, 0, sizeof(EdsFocusInfo));
        return EDS_ERR_FILE_FORMAT_UNRECOGNIZED;
    }
}

} // namespace

EdsError FocusInfoReader::read(const QString &path, EdsFocusInfo *info)
{
    if (!info)
        return EDS_ERR_INVALID_POINTER;
    std::memset(info, 0, sizeof(EdsFocusInfo));
    if (!QFileInfo::exists(path))
        return EDS_ERR_FILE_NOT_FOUND;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return EDS_ERR_FILE_OPEN_ERROR;
    if (file.size() == 0)
        return EDS_ERR_FILE_FORMAT_UNRECOGNIZED;
    file.close();
    // exiv2 reads only the parts of the file it needs (a CR2 is mostly sensor data).
    return readImage([&] { return Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString()); }, info);
}

EdsError FocusInfoReader::read(const QByteArray &fileBytes, EdsFocusInfo *info)
{
    if (!info)
        return EDS_ERR_INVALID_POINTER;
    std::memset(info, 0, sizeof(EdsFocusInfo));
    if (fileBytes.isEmpty())
        return EDS_ERR_FILE_FORMAT_UNRECOGNIZED;
    return readImage([&] {
        return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(fileBytes.constData()), long(fileBytes.size()));
    }, info);
}
