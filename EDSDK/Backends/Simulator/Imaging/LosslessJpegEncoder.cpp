#include "LosslessJpegEncoder.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Difference categories by expected frequency, and how many codes each length gets: three codes
// of two bits, then one per length up to 16 bits (the all-ones code stays unused).
constexpr std::array<uint8_t, 17> kSymbolsByFrequency = {7, 8, 6, 9, 5, 10, 4, 11, 3, 12, 2, 13, 1, 0, 14, 15, 16};
constexpr std::array<uint8_t, 16> kCodesPerLength = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

struct HuffmanCode
{
    uint16_t code = 0;
    uint8_t length = 0;
};

std::array<HuffmanCode, 17> buildCodes()
{
    std::array<HuffmanCode, 17> codes{};
    uint32_t code = 0;
    size_t symbol = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < kCodesPerLength[length - 1]; ++i, ++code, ++symbol)
            codes[kSymbolsByFrequency[symbol]] = {uint16_t(code), uint8_t(length)};
        code <<= 1;
    }
    return codes;
}

// Writes bits into `out` from its current end, stuffing a zero after every 0xFF byte.
class BitWriter
{
public:
    explicit BitWriter(QByteArray &out) : m_out(out), m_size(out.size()) {}
    ~BitWriter() { m_out.resize(m_size); }

    // Room for `bits` more bits, stuffing included; needed before put().
    void reserve(qsizetype bits)
    {
        const qsizetype needed = m_size + (bits / 8 + 2) * 2;
        if (needed > m_out.size())
            m_out.resize(std::max(needed, m_out.size() + m_out.size() / 2));
        m_data = reinterpret_cast<uint8_t *>(m_out.data());
    }

    // `bits` must have no bits set above `count` (at most 32).
    void put(uint32_t bits, int count)
    {
        m_buffer = (m_buffer << count) | bits;
        m_count += count;
        while (m_count >= 8) {
            m_count -= 8;
            const auto byte = uint8_t(m_buffer >> m_count);
            m_data[m_size++] = byte;
            if (byte == 0xFF)
                m_data[m_size++] = 0; // byte stuffing
        }
    }

    void flush()
    {
        if (m_count > 0) {
            reserve(8);
            put((1u << (8 - m_count)) - 1, 8 - m_count); // pad with one bits
        }
    }

private:
    QByteArray &m_out;
    uint8_t *m_data = nullptr;
    qsizetype m_size = 0;
    uint64_t m_buffer = 0; // only the low m_count bits are pending
    int m_count = 0;
};

void appendMarker(QByteArray &out, uint8_t marker, const QByteArray &payload)
{
    out.append(char(0xFF));
    out.append(char(marker));
    const int length = int(payload.size()) + 2;
    out.append(char(length >> 8));
    out.append(char(length & 0xFF));
    out.append(payload);
}

} // namespace

QByteArray LosslessJpegEncoder::encode(const std::vector<uint16_t> &samples, int width, int height, int components, int bits)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || components < 1 || components > 4
        || bits < 2 || bits > 16 || samples.size() != size_t(width) * size_t(height) * size_t(components))
        return QByteArray();
    static const std::array<HuffmanCode, 17> codes = buildCodes();

    QByteArray out;
    out.reserve(qsizetype(samples.size()));
    out.append(char(0xFF));
    out.append(char(0xD8));

    QByteArray frame;
    frame.append(char(bits));
    frame.append(char(height >> 8)).append(char(height & 0xFF));
    frame.append(char(width >> 8)).append(char(width & 0xFF));
    frame.append(char(components));
    for (int c = 0; c < components; ++c)
        frame.append(char(c + 1)).append(char(0x11)).append(char(0));
    appendMarker(out, 0xC3, frame);

    QByteArray table;
    table.append(char(0x00)); // DC table 0
    for (uint8_t count : kCodesPerLength)
        table.append(char(count));
    for (uint8_t symbol : kSymbolsByFrequency)
        table.append(char(symbol));
    appendMarker(out, 0xC4, table);

    QByteArray scan;
    scan.append(char(components));
    for (int c = 0; c < components; ++c)
        scan.append(char(c + 1)).append(char(0x00));
    scan.append(char(1)).append(char(0)).append(char(0)); // predictor 1, no point transform
    appendMarker(out, 0xDA, scan);

    {
        BitWriter writer(out);
        const size_t rowLength = size_t(width) * size_t(components);
        const uint16_t mask = uint16_t((1u << bits) - 1);
        const auto encodeDifference = [&](int predicted, uint16_t sample) {
            int diff = int16_t(uint16_t((sample & mask) - predicted));
            const auto magnitude = uint32_t(diff < 0 ? -diff : diff);
            const int category = std::min(int(std::bit_width(magnitude)), 16);
            const HuffmanCode code = codes[size_t(category)];
            if (category == 0 || category == 16) {
                writer.put(code.code, code.length);
                return;
            }
            if (diff < 0)
                diff += (1 << category) - 1;
            writer.put(uint32_t(code.code) << category | uint32_t(diff), code.length + category);
        };
        for (int y = 0; y < height; ++y) {
            writer.reserve(qsizetype(rowLength) * 32);
            const uint16_t *row = samples.data() + size_t(y) * rowLength;
            // Left neighbour of the same component; the first column predicts from above, the
            // very first sample from the middle of the range.
            for (size_t i = 0; i < size_t(components); ++i)
                encodeDifference(y > 0 ? (row - rowLength)[i] & mask : 1 << (bits - 1), row[i]);
            for (size_t i = size_t(components); i < rowLength; ++i)
                encodeDifference(row[i - size_t(components)] & mask, row[i]);
        }
        writer.flush();
    }
    out.append(char(0xFF));
    out.append(char(0xD9));
    return out;
}
