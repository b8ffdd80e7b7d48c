#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// Lossless JPEG (ITU T.81 process 14, SOF3, predictor 1 = left neighbour), the form in which
// Canon bodies store their sensor data: interleaved components, one Huffman table.
class LosslessJpegEncoder
{
public:
    // `samples` holds height rows of width * components values, components interleaved, each
    // below 2^bits. Returns an empty array for inconsistent input.
    static QByteArray encode(const std::vector<uint16_t> &samples, int width, int height, int components, int bits);
};
