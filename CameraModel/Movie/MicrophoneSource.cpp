/*
 * Opens the default audio input, asking for 16-bit stereo at the fixed rate and, when the device
 * refuses that, taking its preferred format and converting it with a libswresample context.
 * start() creates the QAudioSource, connects its readyRead to readAvailable() and arms a one-shot
 * check for silence. readAvailable() reads each buffer, converts it, gives it a time stamp and
 * emits samples(). Private holds the source, the converter and the running sample count behind the
 * time stamps; stop() clears all of it and raises the generation, so a check left from an earlier
 * start does nothing.
 */
#include "MicrophoneSource.h"

#include "TimeSource.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QLoggingCategory>
#include <QMediaDevices>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <chrono>

namespace {

Q_LOGGING_CATEGORY(lcMicrophone, "korvelle.cameramodel.microphone")

// The sample times follow the count of samples delivered, and are set again from the clock
// when the two drift apart by more than this (the sound card's clock is not the computer's).
constexpr qint64 MaximumDriftMicros = 50000;

// Read on the same clock as startMicros, so buffer times and the start time compare directly.
qint64 monotonicMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Any other Qt format gives AV_SAMPLE_FMT_NONE, which start() treats as a format it cannot use.
AVSampleFormat sampleFormatOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return AV_SAMPLE_FMT_U8;
    case QAudioFormat::Int16: return AV_SAMPLE_FMT_S16;
    case QAudioFormat::Int32: return AV_SAMPLE_FMT_S32;
    case QAudioFormat::Float: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

// When the device accepts this format no converter is made and buffers pass through unchanged.
QAudioFormat wantedFormat()
{
    QAudioFormat format;
    format.setSampleRate(MicrophoneSource::SampleRate);
    format.setChannelCount(MicrophoneSource::Channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

class MicrophoneSource::Private
{
public:
    ~Private() { swr_free(&resampler); }

    QAudioSource *source = nullptr;
    QIODevice *io = nullptr;
    QAudioFormat format;
    SwrContext *resampler = nullptr;   // only when the device gives another format
    QString deviceName;
    qint64 startMicros = 0;
    qint64 firstMicros = -1;           // the time of the first sample delivered
    qint64 delivered = 0;              // samples delivered since
    bool receivedAny = false;
    int generation = 0;                // tells a late no-audio check from an earlier start
};

MicrophoneSource::MicrophoneSource(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

MicrophoneSource::~MicrophoneSource()
{
    stop();
}

bool MicrophoneSource::start(QString *error)
{
    // Calling start() while running first tears down the previous source and converter and resets
    // the counts.
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        if (error)
            *error = tr("No microphone was found: this computer has no sound input, or its sound server is not running.");
        return false;
    }
    d->format = wantedFormat();
    if (!device.isFormatSupported(d->format)) {
        // The converter goes from the device's own rate, channel count and sample format to 16-bit
        // stereo at SampleRate, for example from 48 kHz float mono.
        d->format = device.preferredFormat();
        const AVSampleFormat from = sampleFormatOf(d->format.sampleFormat());
        AVChannelLayout inLayout, outLayout;
        av_channel_layout_default(&inLayout, d->format.channelCount());
        av_channel_layout_default(&outLayout, Channels);
        // An unknown sample format, a failed allocation and a failed initialisation all end here;
        // the channel layouts are released on both paths.
        if (from == AV_SAMPLE_FMT_NONE
            || swr_alloc_set_opts2(&d->resampler, &outLayout, AV_SAMPLE_FMT_S16, SampleRate, &inLayout, from,
                                   d->format.sampleRate(), 0, nullptr) < 0
            || swr_init(d->resampler) < 0) {
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_uninit(&outLayout);
            // Freed so that readAvailable() never sees a half-built converter.
            swr_free(&d->resampler);
            if (error)
                *error = tr("The microphone “%1” gives sound in a format that cannot be used.").arg(device.description());
            return false;
        }
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
    }
    d->source = new QAudioSource(device, d->format, this);
    connect(d->source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        // Only a stop with an error reports failure; stop() disconnects before it stops the
        // source, so its own stop never reaches here.
        if (state == QAudio::StoppedState && d->source && d->source->error() != QAudio::NoError) {
            const QString message = tr("The microphone stopped (error %1).").arg(int(d->source->error()));
            qCWarning(lcMicrophone).noquote() << message;
            stop();
            emit failed(message);
        }
    });
    // Pull mode: the source writes into the returned device, and a null device or an error state
    // means the input did not open.
    d->io = d->source->start();
    if (!d->io || d->source->error() != QAudio::NoError) {
        // The code is read before stop() deletes the source.
        const int code = int(d->source->error());
        stop();
        if (error)
            *error = tr("The microphone “%1” could not be opened (error %2).").arg(device.description()).arg(code);
        return false;
    }
    d->deviceName = device.description();
    d->startMicros = monotonicMicros();
    connect(d->io, &QIODevice::readyRead, this, [this] { readAvailable(); });
    // The captured generation goes stale on stop() or a new start(), so the timer's callback is
    // then ignored.
    const int generation = ++d->generation;
    TimeSource::singleShot(NoAudioTimeoutSeconds, this, [this, generation] {
        // Warns only if this start is still current, the source still exists and no buffer has
        // arrived.
        if (generation == d->generation && d->source && !d->receivedAny) {
            qCWarning(lcMicrophone) << "No sound arrived from the microphone";
            emit noAudio();
        }
    });
    return true;
}

void MicrophoneSource::readAvailable()
{
    if (!d->io)
        return;
    const QByteArray raw = d->io->readAll();
    const int bytesPerFrame = d->format.bytesPerFrame();
    if (raw.isEmpty() || bytesPerFrame <= 0)
        return;
    const qint64 now = monotonicMicros();
    QByteArray pcm;
    if (d->resampler) {
        // Only whole input frames are counted; a byte count that is not a multiple of
        // bytesPerFrame is rounded down.
        const int inFrames = int(raw.size() / bytesPerFrame);
        // An upper bound that includes samples the converter still holds; the buffer is sized for
        // two 16-bit channels per frame.
        const int outFrames = swr_get_out_samples(d->resampler, inFrames);
        pcm.resize(qsizetype(outFrames) * Channels * 2);
        const auto *in = reinterpret_cast<const uint8_t *>(raw.constData());
        auto *out = reinterpret_cast<uint8_t *>(pcm.data());
        const int converted = swr_convert(d->resampler, &out, outFrames, &in, inFrames);
        // Nothing is emitted for this call when the converter returns no frames.
        if (converted <= 0)
            return;
        pcm.resize(qsizetype(converted) * Channels * 2);
    } else {
        pcm = raw;
    }
    const qint64 frames = pcm.size() / (Channels * 2);
    // The buffer's last sample was taken about now, and none before the start.
    const qint64 clockTime = qMax(d->startMicros, now - frames * 1000000 / SampleRate);
    // The time predicted from the count: after 88200 delivered frames it is firstMicros plus 2 s.
    // On the first buffer firstMicros is -1, so this value is discarded below.
    qint64 time = d->firstMicros + d->delivered * 1000000 / SampleRate;
    // The count is re-anchored to the clock on the first buffer and whenever prediction and clock
    // differ by more than 50 ms.
    if (d->firstMicros < 0 || qAbs(clockTime - time) > MaximumDriftMicros) {
        d->firstMicros = clockTime;
        d->delivered = 0;
        time = clockTime;
    }
    d->delivered += frames;
    d->receivedAny = true;
    emit samples(pcm, time);
}

void MicrophoneSource::stop()
{
    // Raised even when nothing runs, so a pending no-audio check is always cancelled.
    ++d->generation;
    if (d->source) {
        QAudioSource *source = d->source;
        // The pointers are cleared before the source is stopped, so any callback during the stop
        // sees the source as gone.
        d->source = nullptr;
        d->io = nullptr;
        source->disconnect(this);
        source->stop();
        delete source;
    }
    // The device name is kept after stop().
    swr_free(&d->resampler);
    d->firstMicros = -1;
    d->delivered = 0;
    d->receivedAny = false;
}

bool MicrophoneSource::isRunning() const
{
    // A stop caused by a device error also clears the source, so this turns false then too.
    return d->source != nullptr;
}

QString MicrophoneSource::deviceName() const
{
    return d->deviceName;
}
