#include "FocusInfoReader.h"

#include "CanonAfInfo.h"

#include "PictureFile.h"

#include <QLoggingCategory>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcFocusInfo, "korvelle.edsdk.focusinfo")

constexpr qint64 HeadSize = 2 * 1024 * 1024;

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

// exiv2 reads from memory only (a file it maps kills the process when another program truncates
// it meanwhile), and only the containers whose maker notes are read: some others (QuickTime,
// MP4) crash it or make it loop.
EdsError readBytes(const QByteArray &bytes, EdsFocusInfo *info, const QString &name = QStringLiteral("a stream"))
{
    std::memset(info, 0, sizeof(EdsFocusInfo));
    const PictureFile::Container container = PictureFile::containerOf(bytes);
    if (!PictureFile::carriesReadableMetadata(container)) {
        if (!bytes.isEmpty())
            qCInfo(lcFocusInfo).noquote() << QStringLiteral("No focus information read from %1: its content is %2")
                                                 .arg(name, PictureFile::containerName(container));
        return EDS_ERR_FILE_FORMAT_UNRECOGNIZED;
    }
    // exiv2's XMP support must be set up once before threads read files that carry XMP
    // (a rating written by exiftool, for instance).
    static std::once_flag xmpReady;
    std::call_once(xmpReady, [] { Exiv2::XmpParser::initialize(); });
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()));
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
    PictureFile file(path);
    switch (file.failure()) {
    case PictureFile::Failure::None: break;
    case PictureFile::Failure::Missing: return EDS_ERR_FILE_NOT_FOUND;
    default: return EDS_ERR_FILE_OPEN_ERROR;
    }
    // A CR2 is mostly sensor data: its maker note is looked for in the file's first part, and in
    // the whole file only when that part holds none.
    QByteArray bytes = file.read(HeadSize);
    if (bytes.isEmpty())
        return file.failure() == PictureFile::Failure::None ? EDS_ERR_FILE_FORMAT_UNRECOGNIZED : EDS_ERR_FILE_READ_ERROR;
    EdsError error = readBytes(bytes, info, path);
    const bool partial = bytes.size() == HeadSize && file.size() > HeadSize;
    if (partial && error != EDS_ERR_OK && PictureFile::carriesReadableMetadata(PictureFile::containerOf(bytes))) {
        bytes = file.readAll();
        if (bytes.isEmpty())
            return file.failure() == PictureFile::Failure::TooLarge ? EDS_ERR_FILE_FORMAT_UNRECOGNIZED : EDS_ERR_FILE_READ_ERROR;
        error = readBytes(bytes, info, path);
    }
    return error;
}

EdsError FocusInfoReader::read(const QByteArray &fileBytes, EdsFocusInfo *info)
{
    if (!info)
        return EDS_ERR_INVALID_POINTER;
    return readBytes(fileBytes, info);
}
