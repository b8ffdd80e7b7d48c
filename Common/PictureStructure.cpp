/*
 * Decides whether a picture's bytes are complete by walking the container's own structure rather
 * than comparing against a known size. isWhole picks a walker from the container found in the
 * first 16 bytes. Each walker reads through a Reader, checks bounds before every read, and returns
 * false as soon as a length or offset points past the end. The JPEG walk follows segments and scan
 * data to the end marker. The TIFF walk visits the IFD graph breadth first, and the ISO media walk
 * steps box by box until the boxes exactly fill the data.
 */
#include "PictureStructure.h"

#include "PictureFile.h"

#include <QList>
#include <QSet>

namespace {

// Reads numbers of either byte order, never past the end.
class Reader
{
public:
    // The Reader keeps a reference, so the QByteArray must outlive it; each walker builds one over
    // its own argument.
    Reader(const QByteArray &bytes, bool bigEndian)
        : m_bytes(bytes)
        , m_bigEndian(bigEndian)
    {
    }
    qint64 size() const { return m_bytes.size(); }
    // Written as offset <= size - length so that a large offset plus length cannot overflow: with
    // size 10, offset 8 and length 2 pass and offset 9 fails. Negative values from a bad count or
    // offset fail too.
    bool has(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset <= size() - length; }
    // Callers must check has() first, since bytes.at is not guarded here. Bytes are folded most
    // significant first, and little-endian reads start from the far end: bytes 0x34 0x12 give
    // 0x1234 little-endian and 0x3412 big-endian.
    quint64 number(qint64 offset, int length) const
    {
        quint64 value = 0;
        for (int i = 0; i < length; ++i) {
            const quint64 byte = quint8(m_bytes.at(offset + (m_bigEndian ? i : length - 1 - i)));
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    const QByteArray &m_bytes;
    const bool m_bigEndian;
};

// Size in bytes of one value of a TIFF field type, or 0 for a type it does not know; the caller
// counts an unknown type as 1 byte per value.
int tiffTypeSize(quint64 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;    // bytes, text, undefined
    case 3: case 8: return 2;                    // shorts
    case 4: case 9: case 11: case 13: return 4;  // longs, floats, IFD offsets
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;
    default: return 0;
    }
}

} // namespace

bool PictureStructure::isWhole(const QString &path)
{
    PictureFile file(path);
    // The whole file is read into memory; a file that cannot be opened is not whole.
    return file.isOpen() && isWhole(file.readAll());
}

bool PictureStructure::isWhole(const QByteArray &bytes)
{
    // CR2 is TIFF-based, so it shares the TIFF walk.
    switch (PictureFile::containerOf(bytes.left(16))) {
    case PictureFile::Container::Jpeg: return isWholeJpeg(bytes);
    case PictureFile::Container::Tiff:
    case PictureFile::Container::Cr2: return isWholeTiff(bytes);
    case PictureFile::Container::IsoMedia: return isWholeIsoMedia(bytes);
    case PictureFile::Container::Unknown: break;
    }
    return false;
}

bool PictureStructure::isWholeJpeg(const QByteArray &bytes)
{
    const Reader read(bytes, true);
    const auto byte = [&](qint64 offset) { return quint8(bytes.at(offset)); };
    // The first two bytes are skipped unchecked; the container check is what established that they
    // are the start marker.
    qint64 at = 2;   // after the start marker
    while (read.has(at, 2)) {
        if (byte(at) != 0xFF)
            return false;
        const quint8 marker = byte(at + 1);
        // A run of 0xFF bytes is padding: moving on by one byte lets the last 0xFF of the run
        // serve as the marker prefix.
        if (marker == 0xFF) {   // fill byte
            ++at;
            continue;
        }
        // Reaching the end-of-image marker through the chain of segments is the only way this walk
        // returns true.
        if (marker == 0xD9)
            return true;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {   // markers without a length
            at += 2;
            continue;
        }
        if (!read.has(at + 2, 2))
            return false;
        // The length counts its own two bytes but not the marker, so a segment at 2 with length 16
        // puts the next marker at 2 + 2 + 16 = 20. A length below 2 could not even hold itself.
        const qint64 length = qint64(read.number(at + 2, 2));
        if (length < 2 || !read.has(at + 2, length))
            return false;
        at += 2 + length;
        // The start-of-scan segment is followed by coded data that has no length, so the walk
        // moves one byte at a time and leaves the ending marker for the outer loop to read.
        // Running off the end there makes the outer loop end and fail.
        if (marker == 0xDA) {
            // Scan data runs to the next marker that is neither a stuffed 0xFF nor a restart.
            while (read.has(at, 2)) {
                const quint8 next = byte(at + 1);
                if (byte(at) == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                    break;
                ++at;
            }
        }
    }
    // Data that ends before an end marker, including data that ends inside a scan, is not whole.
    return false;
}

bool PictureStructure::isWholeTiff(const QByteArray &bytes)
{
    // Any header other than "MM" is read little-endian. Header bytes 4 to 7 give the first IFD
    // offset.
    const Reader read(bytes, bytes.startsWith("MM"));
    if (!read.has(0, 8))
        return false;
    // IFDs are visited breadth first from this queue; sub-IFD and private IFD pointers and each
    // next-IFD link are appended as they are found.
    QList<qint64> pending{qint64(read.number(4, 4))};
    QSet<qint64> seen;
    // Tags whose values point at more data: strips, tiles, an embedded JPEG, and further IFDs.
    constexpr quint64 StripOffsets = 273, StripByteCounts = 279, TileOffsets = 324, TileByteCounts = 325,
                      SubIfds = 330, JpegOffset = 513, JpegLength = 514, ExifIfd = 34665, GpsIfd = 34853,
                      InteroperabilityIfd = 40965;
    // Together with seen, this bounds the walk: a cycle of IFDs is skipped, and a file with more
    // than 64 distinct IFDs is not shown to be whole.
    constexpr int MostIfds = 64;
    while (!pending.isEmpty()) {
        const qint64 ifd = pending.takeFirst();
        // Offset 0 ends an IFD chain; a repeated offset belongs to a cycle whose IFD was already
        // checked.
        if (ifd == 0 || seen.contains(ifd))
            continue;
        if (seen.size() >= MostIfds || !read.has(ifd, 2))
            return false;
        seen.insert(ifd);
        const qint64 count = qint64(read.number(ifd, 2));
        // An IFD is a 2-byte entry count, 12 bytes per entry and a 4-byte next-IFD offset. With 10
        // entries, 2 + 120 + 4 = 126 bytes must all be present.
        if (!read.has(ifd + 2, count * 12 + 4))
            return false;
        QList<quint64> offsets[3], lengths[3];   // strips, tiles, embedded JPEG
        for (qint64 i = 0; i < count; ++i) {
            // Each entry holds the tag, the type and the value count, then either the values
            // themselves or a 4-byte offset to them.
            const qint64 entry = ifd + 2 + i * 12;
            const quint64 tag = read.number(entry, 2);
            const int typeSize = tiffTypeSize(read.number(entry + 2, 2));
            const quint64 values = read.number(entry + 4, 4);
            const qint64 total = qint64(values) * qMax(typeSize, 1);
            qint64 valueAt = entry + 8;
            // Values that fit in 4 bytes sit inline in the entry. Three shorts (6 bytes) are
            // stored elsewhere, and that range must lie within the file.
            if (total > 4) {
                valueAt = qint64(read.number(entry + 8, 4));
                if (!read.has(valueAt, total))
                    return false;
            }
            QList<quint64> list;
            // Only short and long values are collected. Other types, such as rationals, are only
            // range-checked above and yield an empty list.
            if (typeSize == 2 || typeSize == 4)
                for (quint64 v = 0; v < values; ++v)
                    list << read.number(valueAt + qint64(v) * typeSize, typeSize);
            switch (tag) {
            case StripOffsets: offsets[0] = list; break;
            case StripByteCounts: lengths[0] = list; break;
            case TileOffsets: offsets[1] = list; break;
            case TileByteCounts: lengths[1] = list; break;
            case JpegOffset: offsets[2] = list; break;
            case JpegLength: lengths[2] = list; break;
            case SubIfds: case ExifIfd: case GpsIfd: case InteroperabilityIfd:
                for (const quint64 offset : std::as_const(list))
                    pending << qint64(offset);
                break;
            default: break;
            }
        }
        // Each offsets list must pair one to one with its lengths list, and every offset and
        // length range must fit in the file; an IFD with strip offsets but no byte counts fails.
        for (int kind = 0; kind < 3; ++kind) {
            if (offsets[kind].size() != lengths[kind].size())
                return false;
            for (qsizetype i = 0; i < offsets[kind].size(); ++i)
                if (!read.has(qint64(offsets[kind][i]), qint64(lengths[kind][i])))
                    return false;
        }
        // Queued last, so the chained IFD is visited after the sub-IFDs found in this one.
        pending << qint64(read.number(ifd + 2 + count * 12, 4));
    }
    // False when the first IFD offset is 0, since no IFD was then checked.
    return !seen.isEmpty();
}

bool PictureStructure::isWholeIsoMedia(const QByteArray &bytes)
{
    // ISO media box headers are big-endian: a 4-byte size, then a 4-byte type.
    const Reader read(bytes, true);
    qint64 at = 0;
    while (at < read.size()) {
        if (!read.has(at, 8))
            return false;
        qint64 size = qint64(read.number(at, 4));
        if (size == 1) {   // a 64-bit size follows the type
            if (!read.has(at, 16))
                return false;
            // The 64-bit size is clamped to the data size so that the cast to qint64 stays
            // non-negative; a larger claimed size then fails the range check below.
            size = qint64(qMin<quint64>(read.number(at + 8, 8), quint64(read.size())) );
        } else if (size == 0) {   // to the end of the file
            size = read.size() - at;
        }
        // A size below 8 cannot hold its own header and would stall the walk or move it backwards.
        if (size < 8 || !read.has(at, size))
            return false;
        at += size;
    }
    // The loop ends only when the boxes end exactly at the data's end. For example, boxes of 8 and
    // 16 bytes in 24 bytes move at from 0 to 8 to 24. Empty data is not whole.
    return at > 0;
}
