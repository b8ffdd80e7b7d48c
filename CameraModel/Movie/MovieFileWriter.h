#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// One QuickTime (.mov) movie file: a video track (Photo-JPEG or H.264) and an optional AAC
// track (44.1 kHz stereo, 128 kbit/s). Times are microseconds from one zero shared by both
// tracks; within a track they must not go backwards (a late time is moved up to the last one).
// Not thread-safe: one thread calls open, the video appends and finish; appendAudio may come
// from another thread and is guarded inside.
// The first encode or write error (a full disk) marks the writer failed: later appends are
// refused at once, and finish() still finalises what was written when it can.
class MovieFileWriter
{
public:
    enum class VideoCodec { PhotoJpeg, H264 };
    struct Settings
    {
        QSize frameSize;
        VideoCodec codec = VideoCodec::PhotoJpeg;
        bool withAudio = true;
    };

    MovieFileWriter();
    ~MovieFileWriter();   // finishes an open file
    MovieFileWriter(const MovieFileWriter &) = delete;
    MovieFileWriter &operator=(const MovieFileWriter &) = delete;

    // Each side rounded down to an even number, at least 2 (4:2:0 video needs even sizes).
    static QSize evenSize(QSize size);

    // Creates the file and writes its header; the video is frameSize rounded to even sides.
    bool open(const QString &path, const Settings &settings, QString *error);
    // A camera live-view JPEG. At Photo-JPEG with the JPEG exactly the frame size its bytes go
    // into the file unchanged; otherwise it is decoded, scaled to the frame size and encoded.
    // A frame that cannot be decoded is skipped: true, with the reason in *error.
    bool appendJpegFrame(const QByteArray &jpeg, qint64 timeMicros, QString *error);
    // Any image, scaled to the frame size and encoded.
    bool appendImage(const QImage &image, qint64 timeMicros, QString *error);
    // Interleaved signed 16-bit stereo PCM at 44.1 kHz (native byte order); timeMicros is the
    // time of its first sample. Any length: it is cut into the 1024-sample frames of AAC.
    bool appendAudio(const QByteArray &pcm, qint64 timeMicros, QString *error);
    // Flushes the encoders and writes the index. After a failure it still finalises what was
    // written when possible, and returns false with the first error.
    bool finish(QString *error);

    bool isOpen() const;
    bool hasFailed() const;
    QString errorString() const;
    // The frame size of the video track (even), valid after open().
    QSize frameSize() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
