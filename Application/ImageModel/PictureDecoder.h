#pragma once

#include "DecodeLimit.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

// What the preview decoder is asked for.
struct DecodeOptions
{
    int maximumSide = 0;        // largest side in pixels; 0: no limit
    bool always = false;        // decode the full image even when the file embeds a preview
    bool ifAbsent = false;      // decode the full image when the file embeds no preview
    int onlyAbove = 0;          // a RAW file's embedded preview no larger than this side is left
                                // out (an earlier pass showed it whole); 0: always decoded
};

// One decoding pass over a picture file: a JPEG is decoded from its own image data (DCT-scaled
// under a size limit); a RAW file gives its embedded preview, and its developed RAW data only
// when the options or `forceFullSize` call for it. With `forceFullSize` a preview smaller than
// 85 % of the full picture in either direction is replaced by the developed RAW data. Pictures
// larger than `limit` allows come at a reduced scale, or not at all, with the reason.
class PictureDecoder
{
public:
    struct Result
    {
        bool readable = false;  // the file could be opened and understood as a picture
        QImage image;           // RGB32, unrotated; null when this pass has no picture to show
        QSize fullSize;         // the full picture's size as the file declares it
        QString refusal;        // why the picture was refused for its size; empty when it was not
    };

    static constexpr double FullSizeRatio = 0.85;

    static bool isJpegPath(const QString &path);
    static Result decode(const QString &path, const DecodeOptions &options, bool forceFullSize,
                         const std::atomic<bool> *cancelled = nullptr,
                         const DecodeLimit &limit = DecodeLimit::forThisMachine());
};
