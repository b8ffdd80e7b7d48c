#include "ExifThumbnail.h"

#include <QtEndian>

namespace {

// Reads the TIFF structure of an EXIF segment, in either byte order, bounds-checked.
class TiffReader
{
public:
    explicit TiffReader(QByteArrayView tiff)
        : m_tiff(tiff)
        , m_bigEndian(tiff.startsWith("MM"))
    {
    }

    bool isValid() const { return m_tiff.size() >= 8 && (m_tiff.startsWith("II") || m_bigEndian) && u16(2) == 42; }
    qsizetype size() const { return m_tiff.size(); }

    quint32 u16(qsizetype at) const
    {
        if (at < 0 || at + 2 > m_tiff.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(m_tiff.data() + at);
        return m_bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    quint32 u32(qsizetype at) const
    {
        if (at < 0 || at + 4 > m_tiff.size())
            return 0;
        const auto *p = reinterpret_cast<const uchar *>(m_tiff.data() + at);
        return m_bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }

    // The value of `tag` in the directory at `ifd` (a short or a long held in the entry), or 0.
    quint32 value(quint32 ifd, quint16 tag) const
    {
        const quint32 count = u16(ifd);
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype entry = qsizetype(ifd) + 2 + 12 * qsizetype(i);
            if (entry + 12 > m_tiff.size())
                return 0;
            if (u16(entry) != tag)
                continue;
            return u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8);   // SHORT, else LONG
        }
        return 0;
    }
    // The offset of the directory after the one at `ifd`, or 0.
    quint32 next(quint32 ifd) const { return u32(qsizetype(ifd) + 2 + 12 * qsizetype(u16(ifd))); }

    QByteArrayView mid(quint32 offset, quint32 length) const
    {
        if (length == 0 || qsizetype(offset) + qsizetype(length) > m_tiff.size())
            return {};
        return m_tiff.sliced(offset, length);
    }

private:
    QByteArrayView m_tiff;
    bool m_bigEndian;
};

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ThumbnailOffsetTag = 0x0201;
constexpr quint16 ThumbnailLengthTag = 0x0202;

} // namespace

ExifThumbnail::Found ExifThumbnail::find(const QByteArray &file)
{
    Found found;
    if (!file.startsWith("\xFF\xD8"))
        return found;
    // The EXIF segment comes before the picture's data; stop at the first segment that is not
    // an application or comment segment.
    qsizetype at = 2;
    while (at + 4 <= file.size() && uchar(file[at]) == 0xFF) {
        const uchar marker = uchar(file[at + 1]);
        const qsizetype length = qsizetype(uchar(file[at + 2])) << 8 | uchar(file[at + 3]);
        if (length < 2 || !((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE))
            return found;
        const QByteArrayView segment = QByteArrayView(file).sliced(at + 4, std::min(length - 2, file.size() - at - 4));
        if (marker == 0xE1 && segment.size() > 6 && segment.startsWith(QByteArrayView("Exif\0\0", 6))) {
            const TiffReader tiff(segment.sliced(6));
            if (!tiff.isValid())
                return found;
            const quint32 ifd0 = tiff.u32(4);
            const quint32 orientation = tiff.value(ifd0, OrientationTag);
            if (orientation >= 1 && orientation <= 8)
                found.orientation = int(orientation);
            const quint32 ifd1 = tiff.next(ifd0);
            if (ifd1 == 0 || ifd1 >= quint32(tiff.size()))
                return found;
            const QByteArrayView thumbnail = tiff.mid(tiff.value(ifd1, ThumbnailOffsetTag), tiff.value(ifd1, ThumbnailLengthTag));
            if (thumbnail.startsWith("\xFF\xD8"))
                found.jpeg = thumbnail.toByteArray();
            return found;
        }
        at += 2 + length;
    }
    return found;
}
