#pragma once

#include "DecodeLimit.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <atomic>

// Decodes JPEG data with libjpeg-turbo into an RGB32 picture, in the pixel orientation stored
// in the file. With a size limit it decodes at the largest DCT scale (n/8) whose longer side
// fits the limit, which skips most of the decoder's work; a picture still too large at 1/8 is
// scaled down afterwards. A picture larger than the decode limit allows is decoded at a smaller
// scale that fits, or refused with the reason. Stops early, with a null picture, once
// `cancelled` becomes true. Thread-safe.
class JpegDecoder
{
public:
    // `maximumSide` 0: full size (or the largest scale the limit allows). `refusal`, when given,
    // receives the reason a picture was refused for its size.
    static QImage decode(const QByteArray &jpeg, int maximumSide = 0, const std::atomic<bool> *cancelled = nullptr,
                         QString *refusal = nullptr, const DecodeLimit &limit = DecodeLimit::forThisMachine());

    // The picture's stored size, from its header; invalid when the data is not a JPEG.
    static QSize size(const QByteArray &jpeg);

    // The numerator n of the scale n/8 chosen for a picture whose longer side is `longerSide`.
    static int scaleNumerator(int longerSide, int maximumSide);
};
