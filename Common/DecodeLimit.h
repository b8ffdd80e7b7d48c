#pragma once

#include <QSize>
#include <QString>

// How large a picture Korvelle decodes, and at which scale: the one rule behind every decoder
// (the review passes, thumbnails, RAW development, live-view frames). A file's header may
// declare any size up to 65535 x 65535 in a few bytes, so the size is checked before anything
// is allocated.
//
// A decoded picture may have up to twice the pixels of the largest pictures cameras make
// (45 MP EOS bodies, 8192 x 5464), and at most what fits in an eighth of the machine's memory
// at 8 bytes a pixel (the picture and one working copy). A larger picture is decoded at a
// reduced scale that fits; one that does not fit even at the smallest scale is refused, with a
// reason for the user. A decoder's working memory (a progressive JPEG's coefficients, which do
// not shrink with the scale; LibRaw's sensor data and channels) is held to 8 bytes a pixel of
// that largest picture.
class DecodeLimit
{
public:
    static constexpr qint64 LargestCameraPixels = 8192LL * 5464;
    static constexpr qint64 BytesPerPixel = 4;   // decoded pictures are 32-bit RGB

    // The limit on a machine with `physicalMemory` bytes of memory.
    static DecodeLimit forMemory(qint64 physicalMemory);
    // The limit on this machine.
    static const DecodeLimit &forThisMachine();

    DecodeLimit(qint64 maximumPixels, qint64 maximumWorkingBytes);

    qint64 maximumPixels() const { return m_maximumPixels; }
    qint64 maximumWorkingBytes() const { return m_maximumWorkingBytes; }
    // The same in megabytes (at least 1), for libraries whose limits are given so: the most a
    // decoded picture takes, and a decoder's working memory.
    int maximumPictureMegabytes() const;
    int maximumWorkingMegabytes() const;

    struct JpegPlan
    {
        int scaleNumerator = 0;   // decode at n/8; 0: refused
        QString refusal;          // why it was refused, for the user
        bool isRefused() const { return scaleNumerator == 0; }
    };
    // The scale a JPEG declaring `declared` with `components` components is decoded at: the
    // largest n/8 up to `wantedNumerator` whose result fits. A `multiScan` picture (progressive,
    // or one scan per component) is refused when its coefficients alone do not fit.
    JpegPlan planJpeg(QSize declared, int components, bool multiScan, int wantedNumerator = 8) const;

    struct RawPlan
    {
        bool refused = false;
        bool halfSize = false;    // develop at half width and height
        QString refusal;
    };
    // How RAW sensor data of `rawSize` pixels is developed: at full size, at half size, or not,
    // by the pixels of the result and LibRaw's working memory.
    RawPlan planRaw(QSize rawSize) const;

    // A decoded bitmap of `size` (a RAW file's embedded preview) fits, or the reason it does not.
    QString refusalForBitmap(QSize size) const;

private:
    QString tooManyPixels(QSize declared) const;

    qint64 m_maximumPixels;
    qint64 m_maximumWorkingBytes;
};
