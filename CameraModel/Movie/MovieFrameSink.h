#pragma once

#include "Error.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

// Where a recording puts its pictures and sound: one open movie file. Video appends come from
// one thread, audio appends from another; an implementation serialises them. Every call after a
// failure fails too; `finish` finalises what was written before it, even after a failure, and
// answers whether the file is a complete movie.
class MovieFrameSink
{
public:
    enum class Codec { PhotoJpeg, H264 };
    struct Format
    {
        QString path;
        Codec codec = Codec::PhotoJpeg;
        QSize size;             // even width and height
        bool withAudio = false; // an AAC track for `appendAudio`
        // Whether the track can take the camera's JPEG bytes (Photo-JPEG; at the camera's own size).
        bool takesCameraJpeg() const { return codec == Codec::PhotoJpeg; }
    };

    virtual ~MovieFrameSink() = default;
    // Times are microseconds since the recording's first frame.
    virtual bool appendJpegFrame(const QByteArray &jpeg, qint64 timeMicros) = 0;
    virtual bool appendImage(const QImage &image, qint64 timeMicros) = 0;
    // Interleaved 16-bit stereo at 44.1 kHz.
    virtual bool appendAudio(const QByteArray &pcm, qint64 timeMicros) = 0;
    virtual bool finish() = 0;
    // Why the last call failed.
    virtual Error error() const = 0;

    // Opens a movie file (the FFmpeg writer unless a test or benchmark put another maker in
    // place); null with `error` set when it cannot be opened.
    using Maker = std::function<std::unique_ptr<MovieFrameSink>(const Format &, Error &error)>;
    static std::unique_ptr<MovieFrameSink> open(const Format &format, Error &error);
    static void setMaker(Maker maker);
};
