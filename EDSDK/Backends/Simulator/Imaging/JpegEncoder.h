#pragma once

#include <QByteArray>
#include <QImage>

// A libjpeg-turbo compressor that is kept and reused (creating one costs more than a small
// frame). Not to be used from two threads at once; each thread or renderer keeps its own.
class JpegEncoder
{
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder &) = delete;
    JpegEncoder &operator=(const JpegEncoder &) = delete;

    // Encodes 32-bit pixels in QImage::Format_RGB32 memory order (blue, green, red, unused).
    // Returns an empty array when the encoder fails.
    // Chroma is halved horizontally (pictures, as cameras store them) or in both directions
    // (live-view frames, which favour speed).
    enum class Chroma { Half, Quarter };
    QByteArray encode(const uchar *pixels, int width, int height, int bytesPerLine, int quality = 90,
                      Chroma chroma = Chroma::Half);
    QByteArray encode(const QImage &image, int quality = 90, Chroma chroma = Chroma::Half);

private:
    void *m_handle = nullptr;
};
