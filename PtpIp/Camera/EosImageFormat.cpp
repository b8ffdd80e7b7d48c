/*
 * Converts image quality between the camera library's packed code and the PTP ImageFormat record,
 * in both directions. For well-formed codes, record and quality undo each other, and fileCount
 * decides whether the low half becomes a second entry.
 */
#include "EosImageFormat.h"

#include "Protocol/PtpDataWriter.h"

namespace EosImageFormat {

namespace {
constexpr uint32_t EntrySize = 0x10;

void addEntry(PtpDataWriter &data, uint32_t bits)
{
    // `bits`: size in bits 8-15, type 4-7, compression 0-3.
    data.u32(EntrySize).u32((bits >> 4) & 0xF).u32((bits >> 8) & 0xFF).u32(bits & 0xF);
}
} // namespace

int fileCount(EdsInt32 quality)
{
    // Only the second file's type nibble is checked: 0x0013FF0F has type 0 there and makes one
    // file, while 0x00640013 has type 1 and makes two.
    return ((uint32_t(quality) >> 4) & 0xF) != 0 ? 2 : 1;
}

std::vector<uint8_t> record(EdsInt32 quality)
{
    const auto code = uint32_t(quality);
    const bool second = fileCount(quality) == 2;
    PtpDataWriter data;
    data.u32(second ? 2 : 1);
    addEntry(data, code >> 16);
    if (second)
        addEntry(data, code & 0xFFFF);
    return data.take();
}

std::optional<EdsInt32> quality(const uint8_t *record, size_t size)
{
    PtpDataReader reader(record, size);
    const uint32_t count = reader.u32();
    if (count != 1 && count != 2)
        return std::nullopt;
    uint32_t fields[2] = {0, 0xFF0F}; // no second file: size 0xFF, type 0, compression 0xF
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entrySize = reader.u32();
        const uint32_t type = reader.u32();
        const uint32_t imageSize = reader.u32();
        const uint32_t compression = reader.u32();
        if (reader.isShort() || entrySize != EntrySize || type > 0xF || imageSize > 0xFF || compression > 0xF)
            return std::nullopt;
        // The fields are packed back the way addEntry split them, so a one-entry record for 0x0013
        // yields 0x0013FF0F again.
        fields[i] = imageSize << 8 | type << 4 | compression;
    }
    return EdsInt32(fields[0] << 16 | fields[1]);
}

} // namespace EosImageFormat
