/*
 * Adapts MovieFileWriter to the MovieFrameSink interface. open maps the sink's Format onto writer
 * Settings, and each append and finish forwards to the writer and passes its result through check.
 * check keeps the first failure's text under a mutex, since audio appends arrive on another
 * thread, and error() wraps that text in an Error.
 */
#include "MovieFileWriterSink.h"

#include "Localization.h"

namespace {
Error writerError(const QString &message)
{
    // An empty message falls back to a generic localized text, so error() before any failure still
    // returns a usable Error; every failure gets the same domain and code.
    return Error(KorvelleErrorDomainName, 2,
                 message.isEmpty() ? LocalizedString("Korvelle unable to initialize movie recording") : message);
}
} // namespace

std::unique_ptr<MovieFrameSink> MovieFileWriterSink::open(const Format &format, Error &error)
{
    auto sink = std::make_unique<MovieFileWriterSink>();
    MovieFileWriter::Settings settings;
    settings.frameSize = format.size;
    settings.codec = format.codec == Codec::PhotoJpeg ? MovieFileWriter::VideoCodec::PhotoJpeg
                                                      : MovieFileWriter::VideoCodec::H264;
    settings.withAudio = format.withAudio;
    QString message;
    if (!sink->m_writer.open(format.path, settings, &message)) {
        error = writerError(message);
        return nullptr;
    }
    return sink;
}

bool MovieFileWriterSink::check(bool done, const QString &message)
{
    if (!done) {
        std::lock_guard lock(m_errorMutex);
        // Only the first failure is kept, so the appends the writer refuses after its first error
        // do not replace the cause.
        if (m_error.isEmpty())
            m_error = message.isEmpty() ? m_writer.errorString() : message;
    }
    return done;
}

bool MovieFileWriterSink::appendJpegFrame(const QByteArray &jpeg, qint64 timeMicros)
{
    QString message;
    return check(m_writer.appendJpegFrame(jpeg, timeMicros, &message), message);
}

bool MovieFileWriterSink::appendImage(const QImage &image, qint64 timeMicros)
{
    QString message;
    return check(m_writer.appendImage(image, timeMicros, &message), message);
}

bool MovieFileWriterSink::appendAudio(const QByteArray &pcm, qint64 timeMicros)
{
    QString message;
    return check(m_writer.appendAudio(pcm, timeMicros, &message), message);
}

bool MovieFileWriterSink::finish()
{
    QString message;
    return check(m_writer.finish(&message), message);
}

Error MovieFileWriterSink::error() const
{
    std::lock_guard lock(m_errorMutex);
    return writerError(m_error);
}
