#pragma once

#include "DecodeLimit.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

// Reads RAW picture files with LibRaw. Every result is in the pixel orientation stored in the
// file (the file's orientation is not applied). Thread-safe; each call opens the file anew.
class RawDecoder
{
public:
    struct Result
    {
        bool opened = false;   // LibRaw recognised and opened the file
        QImage image;          // RGB32; null when there is none
        QSize fullSize;        // the developed picture's size, unrotated
        QString refusal;       // why no image was made for the picture's size
    };

    // The preview embedded in the file, decoded to fit `maximumSide` (0: its own size) and the
    // limit. No image when the file embeds no preview that can be decoded, or none larger than
    // `onlyAbove` on its larger side (0: any size); the RAW data is never developed here.
    static Result embeddedPreview(const QString &path, int maximumSide, int onlyAbove = 0,
                                  const std::atomic<bool> *cancelled = nullptr,
                                  const DecodeLimit &limit = DecodeLimit::forThisMachine());

    // The RAW data developed at full size, or at half size when the full size is beyond the
    // limit (not at all beyond that). Gives up when `cancelled` becomes true.
    static Result developed(const QString &path, const std::atomic<bool> *cancelled = nullptr,
                            const DecodeLimit &limit = DecodeLimit::forThisMachine());
};
