#include "LosslessJpegEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <future>
#include <utility>
#include <vector>

namespace {

// Difference categories by expected frequency, and how many codes each length gets: three codes
// of two bits, then one per length up to 16 bits (the all-ones code stays unused).
constexpr std::array<uint8_t, 17> kSymbolsByFrequency = {7, 8, 6, 9, 5, 10, 4, 11, 3, 12, 2, 13, 1, 0, 14, 15, 16};
constexpr int kRestartRows = 16;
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

// Where a BitWriter stands: kept in local variables through a loop that writes many codes (the
// writer's members could alias the bytes written, which keeps them in memory), then handed back.
struct BitCursor
{
    uint8_t *data = nullptr;
    qsizetype size = 0;
    uint64_t buffer = 0; // only the low `count` bits are pending
    int count = 0;

    // `bits` must have no bits set above `bitCount` (at most 32). Whole 32-bit words go out at
    // once unless one of their bytes needs stuffing.
    void put(uint32_t bits, int bitCount)
    {
        buffer = (buffer << bitCount) | bits;
        count += bitCount;
        if (count < 32)
            return;
        count -= 32;
        const auto word = uint32_t(buffer >> count);
        const uint32_t inverted = ~word; // a 0xFF byte is a zero byte here
        if (((inverted - 0x01010101u) & ~inverted & 0x80808080u) == 0) [[likely]] {
            data[size] = uint8_t(word >> 24);
            data[size + 1] = uint8_t(word >> 16);
            data[size + 2] = uint8_t(word >> 8);
            data[size + 3] = uint8_t(word);
            size += 4;
            return;
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            appendByte(uint8_t(word >> shift));
    }

    void appendByte(uint8_t byte)
    {
        data[size++] = byte;
        if (byte == 0xFF)
            data[size++] = 0; // byte stuffing
    }
};

// Writes bits into `out` from its current end, stuffing a zero after every 0xFF byte.
class BitWriter
{
public:
    explicit BitWriter(QByteArray &out) : m_out(out) { m_cursor.size = out.size(); }
    ~BitWriter() { m_out.resize(m_cursor.size); }

    // Room for `bits` more bits, stuffing included; needed before writing.
    void reserve(qsizetype bits)
    {
        const qsizetype needed = m_cursor.size + (bits / 8 + 2) * 2;
        if (needed > m_out.size()) // the room reserved first, then half as much again
            m_out.resize(needed <= m_out.capacity() ? m_out.capacity() : std::max(needed, m_out.size() + m_out.size() / 2));
        m_cursor.data = reinterpret_cast<uint8_t *>(m_out.data());
    }

    // The place to write at, valid until the next call of the writer; given back with proceed().
    BitCursor cursor() const { return m_cursor; }
    void proceed(const BitCursor &cursor) { m_cursor = cursor; }

    // A marker (bytes 0xFF, `code`) after the bits written so far, which must end on a byte.
    void putMarker(uint8_t code)
    {
        reserve(16);
        m_cursor.data[m_cursor.size++] = 0xFF;
        m_cursor.data[m_cursor.size++] = code;
    }

    void flush()
    {
        reserve(64);
        BitCursor &c = m_cursor;
        if (c.count % 8 != 0) { // pad with one bits
            const int padding = 8 - c.count % 8;
            c.buffer = (c.buffer << padding) | ((1u << padding) - 1);
            c.count += padding;
        }
        while (c.count > 0) {
            c.count -= 8;
            c.appendByte(uint8_t(c.buffer >> c.count));
        }
    }

private:
    QByteArray &m_out;
    BitCursor m_cursor;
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

bool isValid(int width, int height, int components, int bits)
{
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 && components >= 1 && components <= 4
        && bits >= 2 && bits <= 16;
}

// One sample's difference from its prediction as bits to write: the category's code, then the
// difference's bits. Returned rather than written, so that the writer's cursor stays in registers.
struct DifferenceCode
{
    uint32_t bits = 0;
    int count = 0;
};

DifferenceCode differenceCode(const std::array<HuffmanCode, 17> &codes, int diff)
{
    const auto magnitude = uint32_t(diff < 0 ? -diff : diff);
    const int category = std::min(int(std::bit_width(magnitude)), 16);
    const HuffmanCode code = codes[size_t(category)];
    if (category == 0 || category == 16)
        return {code.code, code.length};
    if (diff < 0)
        diff += (1 << category) - 1;
    return {uint32_t(code.code) << category | uint32_t(diff), code.length + category};
}

// The bits of every difference below 2^12 in magnitude (most of those in 14-bit data of a
// picture), as (bits << 5) | count: at most 21 bits, in a table of 32 KB that stays in the
// processor's nearest cache.
constexpr int kTabulated = 1 << 12;

const std::vector<uint32_t> &differenceTable(const std::array<HuffmanCode, 17> &codes)
{
    static const std::vector<uint32_t> table = [&] {
        std::vector<uint32_t> t(2 * kTabulated);
        for (int diff = -kTabulated + 1; diff < kTabulated; ++diff) {
            const auto magnitude = uint32_t(diff < 0 ? -diff : diff);
            const int category = int(std::bit_width(magnitude));
            const HuffmanCode code = codes[size_t(category)];
            const uint32_t extra = category == 0 ? 0 : uint32_t(diff < 0 ? diff + (1 << category) - 1 : diff);
            t[size_t(diff + kTabulated)] = (uint32_t(code.code) << category | extra) << 5 | uint32_t(code.length + category);
        }
        return t;
    }();
    return table;
}

inline void encodeDifference(BitCursor &writer, const std::array<HuffmanCode, 17> &codes, const uint32_t *table,
                             int predicted, int sample)
{
    const int diff = int16_t(uint16_t(sample - predicted));
    if (diff > -kTabulated && diff < kTabulated) [[likely]] {
        const uint32_t entry = table[diff + kTabulated];
        writer.put(entry >> 5, int(entry & 0x1F));
    } else {
        const DifferenceCode code = differenceCode(codes, diff);
        writer.put(code.bits, code.count);
    }
}

void appendHeader(QByteArray &out, int width, int height, int components, int bits, int restartRows)
{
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

    // The restart interval counts samples of every component together (one MCU each).
    const int interval = restartRows * width;
    QByteArray restart;
    restart.append(char(interval >> 8)).append(char(interval & 0xFF));
    appendMarker(out, 0xDD, restart);

    QByteArray scan;
    scan.append(char(components));
    for (int c = 0; c < components; ++c)
        scan.append(char(c + 1)).append(char(0x00));
    scan.append(char(1)).append(char(0)).append(char(0)); // predictor 1, no point transform
    appendMarker(out, 0xDA, scan);
}

// Entropy-coded rows [first, first + count) appended to `out`, each restart interval's rows
// followed by its restart marker unless it ends the picture. `first` starts an interval.
void appendRows(QByteArray &out, const LosslessJpegEncoder::RowSource &nextRow, int first, int count, int width,
                int height, int components, int bits, int restartRows)
{
    static const std::array<HuffmanCode, 17> codes = buildCodes();
    const uint32_t *differences = differenceTable(codes).data();
    BitWriter writer(out);
    const size_t rowLength = size_t(width) * size_t(components);
    const uint16_t mask = uint16_t((1u << bits) - 1);
    std::vector<uint16_t> buffers(rowLength * 2);
    const uint16_t *above = nullptr;
    for (int y = first; y < first + count; ++y) {
        uint16_t *row = buffers.data() + (y & 1) * rowLength; // the row above stays intact
        nextRow(row);
        writer.reserve(qsizetype(rowLength) * 32);
        BitCursor cursor = writer.cursor();
        // Left neighbour of the same component; the first column predicts from above, the first
        // row of a restart interval from the middle of the range.
        for (size_t i = 0; i < size_t(components); ++i)
            encodeDifference(cursor, codes, differences, above ? above[i] & mask : 1 << (bits - 1), row[i] & mask);
        for (size_t i = size_t(components); i < rowLength; ++i)
            encodeDifference(cursor, codes, differences, row[i - size_t(components)] & mask, row[i] & mask);
        writer.proceed(cursor);
        above = row;
        if ((y + 1) % restartRows == 0 && y + 1 < height) {
            writer.flush();
            writer.putMarker(uint8_t(0xD0 + ((y + 1) / restartRows - 1) % 8));
            above = nullptr;
        }
    }
    writer.flush();
}

} // namespace

int LosslessJpegEncoder::restartRows(int width)
{
    return std::clamp(0xFFFF / std::max(width, 1), 1, kRestartRows);
}

QByteArray LosslessJpegEncoder::encode(const std::function<RowSource(int firstRow)> &rowsFrom, int width, int height,
                                       int components, int bits, int parts)
{
    if (!isValid(width, height, components, bits) || !rowsFrom)
        return QByteArray();
    const int interval = restartRows(width);
    const int intervals = (height + interval - 1) / interval;
    parts = std::clamp(parts, 1, intervals);
    std::vector<int> starts;
    for (int p = 0; p <= parts; ++p)
        starts.push_back(std::min(height, p * intervals / parts * interval));

    // Room for two bytes a sample, more than a picture's data takes, so that no buffer grows (and
    // is copied) on the way; pages that stay unwritten cost nothing.
    const auto room = [&](int rows) { return qsizetype(width) * rows * components * 2 + 1024; };
    QByteArray out;
    out.reserve(room(height));
    appendHeader(out, width, height, components, bits, interval);
    const auto encodePart = [&](int p, QByteArray &into) {
        appendRows(into, rowsFrom(starts[size_t(p)]), starts[size_t(p)], starts[size_t(p) + 1] - starts[size_t(p)], width,
                   height, components, bits, interval);
    };
    std::vector<QByteArray> later(size_t(parts - 1));
    std::vector<std::future<void>> encoding;
    for (int p = 1; p < parts; ++p) {
        later[size_t(p - 1)].reserve(room(starts[size_t(p) + 1] - starts[size_t(p)]));
        encoding.push_back(std::async(std::launch::async, encodePart, p, std::ref(later[size_t(p - 1)])));
    }
    encodePart(0, out);
    for (size_t i = 0; i < encoding.size(); ++i) {
        encoding[i].get();
        out.append(later[i]);
        later[i] = QByteArray();
    }
    out.append(char(0xFF));
    out.append(char(0xD9));
    return out;
}
