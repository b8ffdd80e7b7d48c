#include "MetaDataReader.h"

#include "PictureFile.h"

#include <QLoggingCategory>
#include <QtEndian>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcMetaData, "korvelle.imagemodel.metadata")

// The 'desc' tag of an ICC profile: a version 2 text description or a version 4 localised text.
QString iccDescription(const QByteArray &profile)
{
    const auto u32 = [&](qsizetype offset) -> quint32 {
        return offset + 4 <= profile.size() ? qFromBigEndian<quint32>(profile.constData() + offset) : 0;
    };
    const quint32 tagCount = u32(128);
    for (quint32 i = 0; i < tagCount && 132 + qsizetype(i + 1) * 12 <= profile.size(); ++i) {
        const qsizetype entry = 132 + qsizetype(i) * 12;
        if (profile.mid(entry, 4) != "desc")
            continue;
        const qsizetype offset = u32(entry + 4);
        const qsizetype size = u32(entry + 8);
        const QByteArray tag = profile.mid(offset, size);
        if (tag.startsWith("desc") && tag.size() >= 12) {
            const qsizetype length = qFromBigEndian<quint32>(tag.constData() + 8);
            return QString::fromLatin1(tag.mid(12, length)).remove(QChar(0)).trimmed();
        }
        if (tag.startsWith("mluc") && tag.size() >= 28) {
            const qsizetype length = qFromBigEndian<quint32>(tag.constData() + 20);
            const qsizetype start = qFromBigEndian<quint32>(tag.constData() + 24);
            const QByteArray utf16 = tag.mid(start, length);
            QString text;
            for (qsizetype k = 0; k + 1 < utf16.size(); k += 2)
                text.append(QChar(qFromBigEndian<quint16>(utf16.constData() + k)));
            return text.remove(QChar(0)).trimmed();
        }
    }
    return {};
}

// A RAW file keeps its metadata directories ahead of the image data, which exiv2 would
// otherwise read through (a third of a second for a 48 MB CR2): the directories are read from
// the file's first part, and the whole file only when that part holds none.
constexpr qint64 HeadSize = 2 * 1024 * 1024;

// exiv2 reads from memory only: a file it maps kills the process when another program
// truncates it meanwhile. `bytes` must outlive the image.
Exiv2::Image::AutoPtr readImage(const QByteArray &bytes)
{
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()));
    if (image.get())
        image->readMetadata();
    return image;
}

} // namespace

void MetaDataReader::initialize()
{
    static std::once_flag ready;
    std::call_once(ready, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);   // no warnings about data areas left unread
    });
}

MetaDataReader::MetaDataReader(const QString &path)
{
    initialize();
    PictureFile file(path);
    QByteArray bytes = file.read(HeadSize);
    if (!file.isOpen() || bytes.isEmpty()) {
        if (file.failure() != PictureFile::Failure::None && file.failure() != PictureFile::Failure::Missing)
            qCInfo(lcMetaData).noquote() << QStringLiteral("No metadata read from %1: %2").arg(path, file.errorString());
        return;
    }
    // exiv2 is handed only the containers Korvelle reads metadata from: some of the others
    // (QuickTime, MP4) crash it or make it loop.
    const PictureFile::Container container = PictureFile::containerOf(bytes);
    if (!PictureFile::carriesReadableMetadata(container)) {
        qCInfo(lcMetaData).noquote() << QStringLiteral("No metadata read from %1: its content is %2")
                                            .arg(path, PictureFile::containerName(container));
        return;
    }
    const bool partial = bytes.size() == HeadSize && file.size() > HeadSize;
    Exiv2::Image::AutoPtr image;
    try {
        image = readImage(bytes);
    } catch (const std::exception &) {
        if (!partial)
            return;
    }
    try {
        if (partial && (!image.get() || image->exifData().empty())) {
            image.reset();   // it reads from the bytes replaced next
            bytes = file.readAll();
            if (bytes.isEmpty()) {
                qCInfo(lcMetaData).noquote() << QStringLiteral("No metadata read from %1: %2").arg(path, file.errorString());
                return;
            }
            image = readImage(bytes);
        }
        if (!image.get())
            return;
        m_exif = image->exifData();
        m_xmp = image->xmpData();
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf *icc = image->iccProfile();
            m_iccProfile = QByteArray(reinterpret_cast<const char *>(icc->pData_), qsizetype(icc->size_));
        }
        m_open = true;
    } catch (const std::exception &) {
        m_open = false;
    }
}

const Exiv2::Exifdatum *MetaDataReader::find(const char *exifKey) const
{
    try {
        const auto it = m_exif.findKey(Exiv2::ExifKey(exifKey));
        return it != m_exif.end() && it->count() > 0 ? &*it : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

QVariant MetaDataReader::text(const char *exifKey) const
{
    const Exiv2::Exifdatum *datum = find(exifKey);
    if (!datum)
        return {};
    const QString value = QString::fromStdString(datum->toString()).remove(QChar(0)).trimmed();
    return value.isEmpty() ? QVariant() : QVariant(value);
}

QVariant MetaDataReader::integer(const char *exifKey) const
{
    const Exiv2::Exifdatum *datum = find(exifKey);
    return datum ? QVariant(qlonglong(datum->toLong(0))) : QVariant();
}

QVariant MetaDataReader::number(const char *exifKey) const
{
    const Exiv2::Exifdatum *datum = find(exifKey);
    if (!datum)
        return {};
    const Exiv2::Rational r = datum->toRational(0);
    if (r.second == 0)
        return {};
    return double(r.first) / double(r.second);
}

QVariant MetaDataReader::rating() const
{
    try {
        const auto xmp = m_xmp.findKey(Exiv2::XmpKey("Xmp.xmp.Rating"));
        if (xmp != m_xmp.end()) {
            bool ok = false;
            const double value = QString::fromStdString(xmp->toString()).toDouble(&ok);
            if (ok)
                return int(std::lround(value));
        }
    } catch (const std::exception &) {
    }
    return integer("Exif.Image.Rating");
}

QVariant MetaDataReader::flashCompensation() const
{
    // Canon records it in 32nds of a stop.
    const Exiv2::Exifdatum *datum = find("Exif.CanonSi.FlashBias");
    return datum ? QVariant(double(qint16(datum->toLong(0))) / 32.0) : QVariant();
}

QVariant MetaDataReader::profileName() const
{
    if (const QString name = iccDescription(m_iccProfile); !name.isEmpty())
        return name;
    const QVariant space = integer("Exif.Photo.ColorSpace");
    if (space == QVariant(qlonglong(1)))
        return QStringLiteral("sRGB IEC61966-2.1");
    const QVariant interoperability = text("Exif.Iop.InteroperabilityIndex");
    if (space == QVariant(qlonglong(2)) || interoperability == QVariant(QStringLiteral("R03")))
        return QStringLiteral("Adobe RGB (1998)");
    return {};
}
