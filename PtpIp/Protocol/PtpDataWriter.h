#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds a PTP data set: little-endian integers, PTP strings (a count byte, then UCS-2 with
// the terminating zero) and counted arrays.
class PtpDataWriter
{
public:
    PtpDataWriter &u8(uint8_t value);
    PtpDataWriter &u16(uint16_t value);
    PtpDataWriter &u32(uint32_t value);
    PtpDataWriter &u64(uint64_t value);
    // An ASCII text; empty is the single count byte 0.
    PtpDataWriter &string(const std::string &text);
    PtpDataWriter &u16Array(const std::vector<uint16_t> &values);
    PtpDataWriter &u32Array(const std::vector<uint32_t> &values);
    PtpDataWriter &bytes(const void *data, size_t size);
    // Overwrites four bytes already written at `offset` (a length filled in afterwards).
    void patchU32(size_t offset, uint32_t value);

    size_t size() const { return m_data.size(); }
    const std::vector<uint8_t> &data() const { return m_data; }
    std::vector<uint8_t> take() { return std::move(m_data); }

private:
    std::vector<uint8_t> m_data;
};

// Reads little-endian integers from a received data set; a read past the end gives 0 and
// marks the reader as short.
class PtpDataReader
{
public:
    PtpDataReader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    uint32_t u32();
    uint16_t u16();
    bool isShort() const { return m_short; }
    size_t remaining() const { return m_size - m_offset; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_short = false;
};
