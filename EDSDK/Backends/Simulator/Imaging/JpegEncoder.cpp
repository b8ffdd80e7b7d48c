/*
 * Wraps one libjpeg-turbo compression handle, made in the constructor and destroyed in the
 * destructor, and reuses it for every frame. The raw-pixel encode() compresses BGRX rows with the
 * fast DCT and 4:2:2 or 4:2:0 chroma. The QImage overload first converts to Format_RGB32 so its
 * memory layout matches what the raw overload passes as TJPF_BGRX.
 */
#include "JpegEncoder.h"

#include <turbojpeg.h>

JpegEncoder::JpegEncoder()
    : m_handle(tjInitCompress())
{
}

JpegEncoder::~JpegEncoder()
{
    if (m_handle)
        tjDestroy(m_handle);
}

QByteArray JpegEncoder::encode(const uchar *pixels, int width, int height, int bytesPerLine, int quality, Chroma chroma)
{
    // A failed tjInitCompress leaves the handle null, so every later call returns an empty array.
    if (!m_handle || !pixels || width <= 0 || height <= 0)
        return QByteArray();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(m_handle, pixels, width, bytesPerLine, height, TJPF_BGRX, &jpeg, &size,
                                   chroma == Chroma::Half ? TJSAMP_422 : TJSAMP_420, quality, TJFLAG_FASTDCT);
    QByteArray bytes;
    if (result == 0 && jpeg)
        bytes = QByteArray(reinterpret_cast<const char *>(jpeg), qsizetype(size));
    // The library allocates the output; it is copied into the array, then freed whether or not
    // compression succeeded.
    tjFree(jpeg);
    return bytes;
}

QByteArray JpegEncoder::encode(const QImage &image, int quality, Chroma chroma)
{
    if (image.format() != QImage::Format_RGB32) {
        const QImage converted = image.convertToFormat(QImage::Format_RGB32);
        return encode(converted.constBits(), converted.width(), converted.height(), int(converted.bytesPerLine()), quality, chroma);
    }
    return encode(image.constBits(), image.width(), image.height(), int(image.bytesPerLine()), quality, chroma);
}
