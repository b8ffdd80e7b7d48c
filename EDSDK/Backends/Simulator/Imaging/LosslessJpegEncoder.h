#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

// Lossless JPEG (ITU T.81 process 14, SOF3, predictor 1 = left neighbour), the form in which
// Canon bodies store their sensor data: interleaved components, one Huffman table.
class LosslessJpegEncoder
{
public:
    // `samples` holds height rows of width * components values, components interleaved, each
    // below 2^bits. Returns an empty array for inconsistent input.
    static QByteArray encode(const std::vector<uint16_t> &samples, int width, int height, int components, int bits);

    // The same for rows made on demand: `nextRow` fills the next row, width * components values.
    using RowSource = std::function<void(uint16_t *row)>;
    static QByteArray encode(const RowSource &nextRow, int width, int height, int components, int bits);
};
