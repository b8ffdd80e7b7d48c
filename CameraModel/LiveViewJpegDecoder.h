#pragma once

#include "DecodeLimit.h"

#include <QImage>
#include <cstddef>

// Decodes live-view JPEG frames with libjpeg-turbo straight into the pixels of a new QImage
// (32-bit RGB), so the image can be handed to another thread without a copy. One decompressor
// per thread, made on first use and reused for every later frame of that thread.
class LiveViewJpegDecoder
{
public:
    // A null image for empty or undecodable data, and for a frame larger than `limit` allows
    // even at a reduced scale; a frame beyond it at full size comes at a reduced scale.
    static QImage decode(const unsigned char *data, std::size_t length,
                         const DecodeLimit &limit = DecodeLimit::forThisMachine());
};
