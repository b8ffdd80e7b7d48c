/*
 * Writes a QuickTime movie with one video track and, when asked, one AAC sound track. open() sets
 * up the container, both encoders and their streams, opens the output file and writes the header.
 * appendJpegFrame() and appendImage() feed video and appendAudio() feeds sound; every packet goes
 * through writePacket(), which rescales its time stamps, keeps them rising within the track,
 * writes it and asks the output file to keep space for the index. finish() flushes both encoders,
 * writes the trailer and releases everything. The first failure is recorded in Private and makes
 * later calls refuse. The mutex guards that state and all writing, but video decoding and encoding
 * run outside it, so sound can be appended from another thread meanwhile.
 */
#include "MovieFileWriter.h"

#include "JpegHeader.h"
#include "LiveViewJpegDecoder.h"
#include "MovieAudioEncoder.h"
#include "MovieOutputFile.h"
#include "MovieVideoEncoder.h"

#include <QCoreApplication>
#include <QLoggingCategory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcMovieWriter, "korvelle.cameramodel.movie")

// The video track counts in 1/90000 s, the sound track in samples.
constexpr AVRational MicroSeconds{1, 1000000};
// Video packets arrive in microseconds and are rescaled to this base: 33333 µs becomes 3000 ticks.
constexpr AVRational VideoTimeBase{1, 90000};
// Disk space kept ahead of the end of the file for the index: a base, and more per packet.
constexpr int64_t ReserveBaseBytes = 1 << 20;
// After 1000 packets, for example, 1048576 + 64000 bytes are asked for.
constexpr int64_t ReservePerPacketBytes = 64;

// Shares its context with the sound encoder's messages.
QString translated(const char *text)
{
    return QCoreApplication::translate("MovieFileWriter", text);
}

QString ffmpegText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

class MovieFileWriter::Private
{
public:
    ~Private() { release(); }

    bool fail(const QString &message, QString *error);
    bool refuse(QString *error) const;
    bool writePacket(AVPacket *packet, AVStream *stream, AVRational from, int64_t *lastDts, QString *error);
    bool writeVideo(AVPacket *packet, QString *error);
    void release();

    Settings settings;
    QSize frameSize;
    MovieOutputFile output;
    MovieVideoEncoder video;
    MovieAudioEncoder audio;
    AVFormatContext *format = nullptr;
    AVStream *videoStream = nullptr;
    AVStream *audioStream = nullptr;
    AVPacket *passthrough = nullptr;
    int64_t lastVideoDts = AV_NOPTS_VALUE;
    int64_t lastVideoMicros = AV_NOPTS_VALUE;
    int64_t videoGapMicros = 33333;
    int64_t lastAudioDts = AV_NOPTS_VALUE;
    int64_t packets = 0;
    bool headerWritten = false;

    // Held for everything but decoding and encoding video, so that sound may come from another thread.
    mutable std::mutex mutex;
    bool open = false;
    bool failed = false;
    QString error;
};

bool MovieFileWriter::Private::fail(const QString &message, QString *errorOut)
{
    // Only the first failure is recorded and logged; each later call returns that first message to
    // its caller.
    if (!failed) {
        failed = true;
        error = message;
        qCWarning(lcMovieWriter).noquote() << message;
    }
    if (errorOut)
        *errorOut = error;
    return false;
}

bool MovieFileWriter::Private::refuse(QString *errorOut) const
{
    // When no failure is recorded, the writer is simply not open.
    if (errorOut)
        *errorOut = failed ? error : translated("The movie file is not open.");
    return false;
}

bool MovieFileWriter::Private::writePacket(AVPacket *packet, AVStream *stream, AVRational from, int64_t *lastDts,
                                           QString *errorOut)
{
    // The stream's time base is read here, after the header, because avformat_write_header may
    // change it.
    av_packet_rescale_ts(packet, from, stream->time_base);
    // Time stamps within a track only go forward.
    if (packet->dts == AV_NOPTS_VALUE)
        packet->dts = packet->pts;
    // For example, after a dts of 3000 another 3000 becomes 3001, and pts moves by the same shift,
    // so the distance between pts and dts is kept.
    if (*lastDts != AV_NOPTS_VALUE && packet->dts <= *lastDts) {
        const int64_t shift = *lastDts + 1 - packet->dts;
        packet->dts += shift;
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += shift;
    }
    *lastDts = packet->dts;
    packet->stream_index = stream->index;
    if (const int result = av_write_frame(format, packet); result < 0) {
        QString message;
        // Asked for the output file's own message, which is preferred over FFmpeg's text.
        output.flush(0, &message);
        return fail(message.isEmpty() ? translated("The movie could not be written: %1.").arg(ffmpegText(result))
                                      : message,
                    errorOut);
    }
    // Each written packet raises the space kept for the index by ReservePerPacketBytes.
    ++packets;
    QString message;
    if (!output.flush(ReserveBaseBytes + packets * ReservePerPacketBytes, &message))
        return fail(message, errorOut);
    return true;
}

bool MovieFileWriter::Private::writeVideo(AVPacket *packet, QString *errorOut)
{
    // Takes the lock itself, so a caller must not already hold it; std::mutex is not recursive.
    std::lock_guard lock(mutex);
    if (!open || failed)
        return refuse(errorOut);
    // A frame lasts until the next one; the last one as long as the one before it. Without a
    // duration the last frame would have none and players would leave it out.
    if (packet->duration <= 0) {
        // Each frame gets the gap since the previous frame's time, in microseconds: frames at 0,
        // 40000 and 80000 get 33333 (the default, as there is no earlier frame), 40000 and 40000.
        const int64_t time = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (lastVideoMicros != AV_NOPTS_VALUE && time > lastVideoMicros)
            videoGapMicros = time - lastVideoMicros;
        lastVideoMicros = time;
        packet->duration = videoGapMicros;
    }
    return writePacket(packet, videoStream, MicroSeconds, &lastVideoDts, errorOut);
}

void MovieFileWriter::Private::release()
{
    av_packet_free(&passthrough);
    // The IO is detached before the context is freed, so the output file's IO is not freed with
    // it.
    if (format) {
        format->pb = nullptr;   // owned by the output file
        avformat_free_context(format);
        format = nullptr;
    }
    // Called from the destructor, from open() failures and from finish().
    output.close(nullptr);
}

MovieFileWriter::MovieFileWriter() : d(std::make_unique<Private>()) {}

MovieFileWriter::~MovieFileWriter()
{
    // The trailer is written for an open movie; any error is dropped.
    if (isOpen())
        finish(nullptr);
}

QSize MovieFileWriter::evenSize(QSize size)
{
    // Rounds each side down to even, with at least 2: 641×481 becomes 640×480 and 1×1 becomes 2×2.
    return QSize(qMax(2, size.width() & ~1), qMax(2, size.height() & ~1));
}

bool MovieFileWriter::open(const QString &path, const Settings &settings, QString *error)
{
    // The format context lasts from open() until finish(), so a movie that failed while writing
    // must be finished before another can be opened.
    if (d->open || d->format) {
        if (error)
            *error = translated("The movie file is already open.");
        return false;
    }
    d->settings = settings;
    d->frameSize = evenSize(settings.frameSize);
    d->failed = false;
    d->error.clear();
    // Releases whatever was set up, records the message as the failure so that errorString()
    // reports it, and returns false.
    const auto abandon = [this, error](const QString &message) {
        d->release();
        d->failed = true;
        d->error = message;
        if (error)
            *error = message;
        return false;
    };
    // The requested size is checked before evening, which would turn it into at least 2×2.
    if (settings.frameSize.isEmpty())
        return abandon(translated("The movie has no frame size."));
    if (avformat_alloc_output_context2(&d->format, nullptr, "mov", nullptr) < 0 || !d->format)
        return abandon(translated("This FFmpeg cannot write QuickTime movies."));
    // The container's wish for global headers is passed to both encoders before they open.
    const bool globalHeader = d->format->oformat->flags & AVFMT_GLOBALHEADER;
    QString message;
    const auto codec = settings.codec == VideoCodec::H264 ? MovieVideoEncoder::Codec::H264
                                                          : MovieVideoEncoder::Codec::PhotoJpeg;
    if (!d->video.open(codec, d->frameSize, globalHeader, &message))
        return abandon(message);
    d->videoStream = avformat_new_stream(d->format, nullptr);
    d->video.copyParameters(d->videoStream->codecpar);
    d->videoStream->time_base = VideoTimeBase;
    if (settings.withAudio) {
        if (!d->audio.open(globalHeader, &message))
            return abandon(message);
        d->audioStream = avformat_new_stream(d->format, nullptr);
        d->audio.copyParameters(d->audioStream->codecpar);
        d->audioStream->time_base = AVRational{1, MovieAudioEncoder::SampleRate};
    }
    // The file is opened only after both encoders, so an encoder failure leaves no file behind.
    if (!d->output.open(path, &message))
        return abandon(message);
    d->format->pb = d->output.io();
    if (const int result = avformat_write_header(d->format, nullptr); result < 0) {
        // Asked for the output file's own message, which is preferred over FFmpeg's text.
        d->output.flush(0, &message);
        return abandon(message.isEmpty() ? translated("The movie could not be started: %1.").arg(ffmpegText(result))
                                         : message);
    }
    // Lets finish() write the trailer.
    d->headerWritten = true;
    if (!d->output.flush(ReserveBaseBytes, &message))
        return abandon(message);
    d->passthrough = av_packet_alloc();
    d->lastVideoDts = d->lastAudioDts = d->lastVideoMicros = AV_NOPTS_VALUE;
    d->packets = 0;
    std::lock_guard lock(d->mutex);
    // Set last and under the lock, so another thread sees the writer open only after setup is
    // complete.
    d->open = true;
    return true;
}

bool MovieFileWriter::appendJpegFrame(const QByteArray &jpeg, qint64 timeMicros, QString *error)
{
    {
        // Checked under the lock, which is released again for parsing and decoding.
        std::lock_guard lock(d->mutex);
        if (!d->open || d->failed)
            return d->refuse(error);
    }
    const JpegHeader header = JpegHeader::parse(jpeg);
    // Bytes pass through only for a Photo-JPEG movie whose frame parses to exactly the movie's
    // size; any other frame is decoded and encoded again.
    if (d->settings.codec == VideoCodec::PhotoJpeg && header.isValid() && header.size() == d->frameSize) {
        // The camera's frame is already Photo-JPEG at the movie's size: its bytes go in as they are.
        av_packet_unref(d->passthrough);
        if (av_new_packet(d->passthrough, int(jpeg.size())) < 0) {
            std::lock_guard lock(d->mutex);
            return d->fail(translated("Out of memory for a video frame."), error);
        }
        std::memcpy(d->passthrough->data, jpeg.constData(), size_t(jpeg.size()));
        // In microseconds, rescaled by writeVideo(); every Photo-JPEG frame stands on its own, so
        // each is a key frame.
        d->passthrough->pts = d->passthrough->dts = timeMicros;
        d->passthrough->flags |= AV_PKT_FLAG_KEY;
        return d->writeVideo(d->passthrough, error);
    }
    const QImage image = LiveViewJpegDecoder::decode(reinterpret_cast<const unsigned char *>(jpeg.constData()),
                                                     size_t(jpeg.size()));
    if (image.isNull()) {
        // One undecodable frame from the camera is skipped, not the end of the movie.
        if (error)
            *error = translated("A live-view frame could not be decoded.");
        // Returns true with a message set, so callers must go by the return value.
        return true;
    }
    return appendImage(image, timeMicros, error);
}

bool MovieFileWriter::appendImage(const QImage &image, qint64 timeMicros, QString *error)
{
    {
        std::lock_guard lock(d->mutex);
        if (!d->open || d->failed)
            return d->refuse(error);
    }
    QString message;
    // The sink runs inside encode() and takes the lock for each packet in writeVideo().
    const auto sink = [this, error](AVPacket *packet) { return d->writeVideo(packet, error); };
    if (!d->video.encode(image, timeMicros, sink, &message)) {
        std::lock_guard lock(d->mutex);
        // An empty message means the sink refused or failed, and that failure is already recorded;
        // otherwise the encoder's message is recorded.
        return message.isEmpty() ? d->refuse(error) : d->fail(message, error);
    }
    return true;
}

bool MovieFileWriter::appendAudio(const QByteArray &pcm, qint64 timeMicros, QString *error)
{
    std::lock_guard lock(d->mutex);
    if (!d->open || d->failed || !d->audioStream)
        return d->open && !d->failed ? true : d->refuse(error);
    QString message;
    // Runs under the lock already held here; writePacket() takes no lock of its own.
    const auto sink = [this, error](AVPacket *packet) {
        return d->writePacket(packet, d->audioStream, AVRational{1, MovieAudioEncoder::SampleRate}, &d->lastAudioDts,
                              error);
    };
    if (!d->audio.append(pcm, timeMicros, sink, &message))
        return message.isEmpty() ? false : d->fail(message, error);
    return true;
}

bool MovieFileWriter::finish(QString *error)
{
    {
        std::lock_guard lock(d->mutex);
        // No format context: never opened, or already finished.
        if (!d->format) {
            if (error)
                *error = d->failed ? d->error : translated("The movie file is not open.");
            return false;
        }
    }
    QString message;
    // Whatever the encoders still hold goes in, unless writing has already failed.
    if (!hasFailed()) {
        const auto videoSink = [this](AVPacket *packet) { return d->writeVideo(packet, nullptr); };
        if (!d->video.flush(videoSink, &message) && !message.isEmpty()) {
            std::lock_guard lock(d->mutex);
            d->fail(message, nullptr);
        }
    }
    // Held for the rest: the sound flush, the trailer and closing the file.
    std::lock_guard lock(d->mutex);
    if (!d->failed && d->audioStream) {
        const auto audioSink = [this](AVPacket *packet) {
            return d->writePacket(packet, d->audioStream, AVRational{1, MovieAudioEncoder::SampleRate},
                                  &d->lastAudioDts, nullptr);
        };
        if (!d->audio.flush(audioSink, &message) && !message.isEmpty())
            d->fail(message, nullptr);
    }
    // Cleared first, so that appends from other threads are refused from now on.
    d->open = false;
    // The index goes into the space kept for it, also after a failure.
    d->output.clearError();
    bool finalised = d->headerWritten && av_write_trailer(d->format) >= 0;
    QString closeError;
    // The file is closed even when the trailer failed.
    finalised = d->output.close(&closeError) && finalised;
    d->release();
    if (!finalised) {
        const QString notFinalised = translated("The movie could not be finalised.");
        d->fail(closeError.isEmpty() ? notFinalised : closeError, nullptr);
        // When an earlier failure is recorded, this notice is appended to it, as in "The disk is
        // full. The movie could not be finalised."
        if (d->error != notFinalised && d->error != closeError)
            d->error += QLatin1Char(' ') + notFinalised;
    }
    // Also false for a failure recorded before finish().
    if (d->failed) {
        if (error)
            *error = d->error;
        return false;
    }
    return true;
}

bool MovieFileWriter::isOpen() const
{
    std::lock_guard lock(d->mutex);
    return d->open;
}

bool MovieFileWriter::hasFailed() const
{
    std::lock_guard lock(d->mutex);
    return d->failed;
}

QString MovieFileWriter::errorString() const
{
    std::lock_guard lock(d->mutex);
    return d->error;
}

QSize MovieFileWriter::frameSize() const
{
    // The evened size set by open(), kept after finish().
    return d->frameSize;
}
