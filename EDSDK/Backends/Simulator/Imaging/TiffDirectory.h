#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <exiv2/exiv2.hpp>

// One little-endian TIFF image file directory being built: entries sorted by tag, values that
// do not fit into an entry stored right after the directory. Offsets in a TIFF file count from
// the file's start, so a directory is serialised for the position it will take.
class TiffDirectory
{
public:
    enum Type : uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, Undefined = 7 };

    void add(uint16_t tag, Type type, uint32_t count, const QByteArray &value);
    void addShorts(uint16_t tag, const QList<uint16_t> &values);
    void addLong(uint16_t tag, uint32_t value);
    // An entry whose data lies elsewhere in the file, at `offset` (a maker note, for instance).
    void addExternal(uint16_t tag, Type type, uint32_t count, uint32_t offset);
    // Every value of `group` ("Image", "Photo", "Canon") in `exif`, with its own type.
    void addGroup(const Exiv2::ExifData &exif, const char *group);

    // Bytes the directory and its data take.
    uint32_t size() const;
    QByteArray serialize(uint32_t offset, uint32_t nextDirectoryOffset) const;

private:
    struct Entry
    {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        QByteArray value;   // little-endian
        bool external = false;
        uint32_t externalOffset = 0;
    };
    QList<Entry> m_entries;
};
