#pragma once

#include <QByteArray>
#include <functional>

// A baseline JPEG encoder (libjpeg-turbo, fast DCT, chroma halved horizontally as cameras store
// it) fed band by band, so that a large picture is developed into a small buffer just before it
// is compressed instead of into a full-size image first. A restart marker after every row of
// blocks lets the picture be compressed in bands of rows on several threads at once; the file is
// the same whatever the number of parts. Safe to use from several threads at once.
class JpegRowEncoder
{
public:
    // Writes `count` rows starting at `first` into `rows` (32-bit pixels in QImage::Format_RGB32
    // memory order, `bytesPerLine` apart). Called from `parts` threads at once.
    using RowSource = std::function<void(int first, int count, uchar *rows, int bytesPerLine)>;

    // Empty when the encoder fails.
    static QByteArray encode(int width, int height, int quality, const RowSource &source, int parts = 1);
};
