#pragma once

#include <QImage>
#include <cstddef>

// Decodes live-view JPEG frames with libjpeg-turbo straight into the pixels of a new QImage
// (32-bit RGB), so the image can be handed to another thread without a copy. One decompressor
// per thread, made on first use and reused for every later frame of that thread.
class LiveViewJpegDecoder
{
public:
    // A null image for empty or undecodable data.
    static QImage decode(const unsigned char *data, std::size_t length);
};
