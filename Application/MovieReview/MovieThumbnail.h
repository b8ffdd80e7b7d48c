#pragma once

#include <DecodeLimit.h>

#include <QImage>
#include <QString>

// The browser's thumbnail of a movie: its first video frame, scaled to fit `maximumSize` pixels
// on the longer side (never enlarged). Decoded with FFmpeg from the file opened without
// blocking; a file with no decodable video, or a frame larger than the decode limit, gives a
// null image. Reads at most a bounded number of packets looking for the first frame.
// Thread-safe (each call has its own demuxer and decoder).
class MovieThumbnail
{
public:
    static constexpr int MaximumPacketsRead = 512;
    static QImage firstFrame(const QString &path, int maximumSize,
                             const DecodeLimit &limit = DecodeLimit::forThisMachine());
};
