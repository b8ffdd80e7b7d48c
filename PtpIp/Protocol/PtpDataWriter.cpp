/*
 * Writes and reads PTP data sets one byte at a time, little-endian. Each wider write is built from
 * two narrower ones, low half first, and the reader does the same in reverse while refusing to
 * read past its buffer.
 */
#include "PtpDataWriter.h"

#include <cstring>

PtpDataWriter &PtpDataWriter::u8(uint8_t value)
{
    m_data.push_back(value);
    return *this;
}

PtpDataWriter &PtpDataWriter::u16(uint16_t value)
{
    return u8(value & 0xFF).u8(value >> 8);
}

PtpDataWriter &PtpDataWriter::u32(uint32_t value)
{
    // u32(0x12345678) appends 78 56 34 12.
    return u16(value & 0xFFFF).u16(value >> 16);
}

PtpDataWriter &PtpDataWriter::u64(uint64_t value)
{
    return u32(uint32_t(value)).u32(uint32_t(value >> 32));
}

PtpDataWriter &PtpDataWriter::string(const std::string &text)
{
    if (text.empty())
        return u8(0);
    // A PTP string holds at most 255 characters with its terminating zero.
    const size_t length = std::min<size_t>(text.size(), 254);
    // "SD" gives count 3, two 2-byte characters and a 2-byte zero, seven bytes in all; each byte
    // becomes one 16-bit unit as it stands.
    u8(uint8_t(length + 1));
    for (size_t i = 0; i < length; ++i)
        u16(uint8_t(text[i]));
    return u16(0);
}

PtpDataWriter &PtpDataWriter::u16Array(const std::vector<uint16_t> &values)
{
    u32(uint32_t(values.size()));
    for (uint16_t v : values)
        u16(v);
    return *this;
}

PtpDataWriter &PtpDataWriter::u32Array(const std::vector<uint32_t> &values)
{
    u32(uint32_t(values.size()));
    for (uint32_t v : values)
        u32(v);
    return *this;
}

PtpDataWriter &PtpDataWriter::bytes(const void *data, size_t size)
{
    const auto *begin = static_cast<const uint8_t *>(data);
    m_data.insert(m_data.end(), begin, begin + size);
    return *this;
}

void PtpDataWriter::patchU32(size_t offset, uint32_t value)
{
    // Precondition: offset + 4 <= size().
    for (int i = 0; i < 4; ++i)
        m_data[offset + i] = uint8_t(value >> (8 * i));
}

uint32_t PtpDataReader::u32()
{
    // The low half is read in its own statement because the language does not fix the order of two
    // calls inside one expression.
    const uint32_t low = u16();
    return low | (uint32_t(u16()) << 16);
}

uint16_t PtpDataReader::u16()
{
    if (m_size - m_offset < 2) {
        // Jumping to the end makes every later read short as well, so a truncated set reads as
        // zeros from there on.
        m_offset = m_size;
        m_short = true;
        return 0;
    }
    const uint16_t value = uint16_t(m_data[m_offset] | (m_data[m_offset + 1] << 8));
    m_offset += 2;
    return value;
}
