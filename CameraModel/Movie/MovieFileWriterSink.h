#pragma once

#include "MovieFileWriter.h"
#include "MovieFrameSink.h"

#include <mutex>

// The movie file of a recording, written by FFmpeg.
class MovieFileWriterSink : public MovieFrameSink
{
public:
    // Null with `error` set when the file cannot be opened.
    static std::unique_ptr<MovieFrameSink> open(const Format &format, Error &error);

    bool appendJpegFrame(const QByteArray &jpeg, qint64 timeMicros) override;
    bool appendImage(const QImage &image, qint64 timeMicros) override;
    bool appendAudio(const QByteArray &pcm, qint64 timeMicros) override;
    bool finish() override;
    Error error() const override;

private:
    bool check(bool done, const QString &message);

    MovieFileWriter m_writer;
    mutable std::mutex m_errorMutex;
    QString m_error;
};
