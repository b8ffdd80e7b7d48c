/*
 * Builds one little-endian TIFF directory in memory and writes it out for a given file position.
 * Every add keeps a single entry per tag and re-sorts by tag, so callers may add in any order.
 * Values of four bytes or less sit inline in their 12-byte entry, while longer ones go into a data
 * block after the directory, each padded to an even length. External entries carry only an offset
 * the caller supplies. size() counts the same layout that serialize() writes, so it tells where
 * the next structure can start before anything is serialised.
 */
#include "TiffDirectory.h"

#include <QtEndian>
#include <algorithm>

namespace {

void appendU16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendU32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Rounds up to an even byte count so that each out-of-line value starts on a word boundary:
// padded(5) is 6, and padded(4) stays 4.
uint32_t padded(qsizetype size)
{
    return uint32_t(size + (size & 1));
}

} // namespace

void TiffDirectory::add(uint16_t tag, Type type, uint32_t count, const QByteArray &value)
{
    // Adding a tag again replaces the earlier entry, including an external one, so the directory
    // never holds a tag twice.
    m_entries.removeIf([tag](const Entry &e) { return e.tag == tag; });
    m_entries.append({tag, type, count, value});
    // TIFF readers expect entries in ascending tag order, and sorting after each add keeps that
    // order whatever order the callers use.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
}

void TiffDirectory::addShorts(uint16_t tag, const QList<uint16_t> &values)
{
    QByteArray bytes;
    for (uint16_t v : values)
        appendU16(bytes, v);
    add(tag, Short, uint32_t(values.size()), bytes);
}

void TiffDirectory::addLong(uint16_t tag, uint32_t value)
{
    QByteArray bytes;
    appendU32(bytes, value);
    add(tag, Long, 1, bytes);
}

void TiffDirectory::addExternal(uint16_t tag, Type type, uint32_t count, uint32_t offset)
{
    // The entry is added with no value and then marked, so serialize() writes `offset` into its
    // value field and size() reserves no data bytes for it.
    add(tag, type, count, QByteArray());
    for (Entry &e : m_entries) {
        if (e.tag == tag) {
            e.external = true;
            e.externalOffset = offset;
        }
    }
}

void TiffDirectory::addGroup(const Exiv2::ExifData &exif, const char *group)
{
    for (const Exiv2::Exifdatum &datum : exif) {
        if (datum.groupName() != group)
            continue;
        QByteArray bytes(qsizetype(datum.size()), '\0');
        // The value is copied in little-endian order to match every other entry of the directory.
        datum.copy(reinterpret_cast<Exiv2::byte *>(bytes.data()), Exiv2::littleEndian);
        add(datum.tag(), Type(datum.typeId()), uint32_t(datum.count()), bytes);
    }
}

uint32_t TiffDirectory::size() const
{
    // The count word, then 12 bytes per entry, then the next-directory offset. For example, three
    // entries, one of them with a 6-byte value, take 2 + 36 + 4 + 6 = 48 bytes.
    uint32_t total = 2 + 12 * uint32_t(m_entries.size()) + 4;
    for (const Entry &e : m_entries)
        if (!e.external && e.value.size() > 4)
            total += padded(e.value.size());
    return total;
}

QByteArray TiffDirectory::serialize(uint32_t offset, uint32_t nextDirectoryOffset) const
{
    QByteArray out;
    QByteArray data;
    // The data block begins right after the directory, given as an absolute position because TIFF
    // offsets count from the file's start.
    uint32_t dataOffset = offset + 2 + 12 * uint32_t(m_entries.size()) + 4;
    appendU16(out, uint16_t(m_entries.size()));
    for (const Entry &e : m_entries) {
        appendU16(out, e.tag);
        appendU16(out, e.type);
        appendU32(out, e.count);
        if (e.external) {
            appendU32(out, e.externalOffset);
        } else if (e.value.size() <= 4) {
            out.append(e.value);
            // Short values are left-justified in the four-byte field and zero-filled.
            out.append(QByteArray(4 - e.value.size(), '\0'));
        } else {
            // The value field holds where this value will land: the start of the block plus what
            // the earlier long values, padded, already took.
            appendU32(out, dataOffset + uint32_t(data.size()));
            data.append(e.value);
            if (e.value.size() & 1)
                data.append('\0');
        }
    }
    // By the TIFF rules, zero here marks the last directory.
    appendU32(out, nextDirectoryOffset);
    return out + data;
}
