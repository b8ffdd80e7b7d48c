#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

// Lossless JPEG (ITU T.81 process 14, SOF3, predictor 1 = left neighbour), the form in which
// Canon bodies store their sensor data: interleaved components, one Huffman table. A restart
// marker every few rows lets the scan be encoded in parts on several threads at once.
class LosslessJpegEncoder
{
public:
    // Fills the next row: width * components values, components interleaved, each below 2^bits.
    using RowSource = std::function<void(uint16_t *row)>;

    // `rowsFrom(first)` gives the rows from row `first` on; the scan is encoded in `parts` pieces,
    // each on a thread of its own. Returns an empty array for inconsistent input.
    static QByteArray encode(const std::function<RowSource(int firstRow)> &rowsFrom, int width, int height,
                             int components, int bits, int parts = 1);

    // Rows between restart markers for rows of `width` samples per component.
    static int restartRows(int width);
};
