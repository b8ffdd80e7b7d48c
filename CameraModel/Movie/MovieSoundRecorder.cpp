/*
 * Runs a MicrophoneSource on its own QThread and forwards its samples into the movie sink once
 * startWriting has set one. The constructor starts the thread and blocks until the started handler
 * has tried to open the microphone; stop quits the thread and blocks until the finished handler
 * has stopped and deleted the source. takeSamples runs on the microphone thread and shares the
 * sink and zero time with startWriting under m_sinkMutex.
 */
#include "MovieSoundRecorder.h"

#include "Localization.h"
#include "MicrophoneSource.h"
#include "MovieFrameSink.h"

MovieSoundRecorder::MovieSoundRecorder(std::function<void(const QString &)> reportMissing)
    : m_reportMissing(std::move(reportMissing))
{
    m_thread.setObjectName(QStringLiteral("MovieSound"));
    m_source = new MicrophoneSource;
    m_source->moveToThread(&m_thread);
    // Direct connections with the source as context: the lambdas run on the microphone thread,
    // where the signals are emitted.
    QObject::connect(m_source, &MicrophoneSource::samples, m_source,
                     [this](const QByteArray &pcm, qint64 timeMicros) { takeSamples(pcm, timeMicros); }, Qt::DirectConnection);
    QObject::connect(m_source, &MicrophoneSource::noAudio, m_source,
                     [this] { reportMissingOnce(LocalizedString("The microphone sends no sound")); }, Qt::DirectConnection);
    QObject::connect(m_source, &MicrophoneSource::failed, m_source,
                     [this](const QString &error) { reportMissingOnce(error); }, Qt::DirectConnection);
    // The microphone is opened as the thread starts and closed as it ends, by handlers on the
    // thread itself that hand over through a standard mutex: Qt's own cross-thread calls wait
    // inside Qt, where the race checker cannot see them.
    QString error;
    // opened and error live on this constructor's stack; the handler writes them before the state
    // change awaited below, and the mutex orders those writes before the reads.
    bool opened = false;
    QObject::connect(&m_thread, &QThread::started, m_source, [&] {
        opened = m_source->start(&error);
        std::lock_guard lock(m_handOverMutex);
        m_threadState = ThreadState::Running;
        m_handOver.notify_all();
    }, Qt::DirectConnection);
    QObject::connect(&m_thread, &QThread::finished, [this] {
        m_source->stop();
        delete m_source;
        m_source = nullptr;
        std::lock_guard lock(m_handOverMutex);
        m_threadState = ThreadState::Ended;
        m_handOver.notify_all();
    });
    m_thread.start();
    awaitThreadState(ThreadState::Running);
    // Disconnected once it has run, so a handler that refers to this constructor's locals can
    // never run after they are gone.
    QObject::disconnect(&m_thread, &QThread::started, m_source, nullptr);
    if (!opened)
        reportMissingOnce(error);
}

void MovieSoundRecorder::awaitThreadState(ThreadState state)
{
    std::unique_lock lock(m_handOverMutex);
    m_handOver.wait(lock, [&] { return m_threadState == state; });
}

MovieSoundRecorder::~MovieSoundRecorder()
{
    stop();
}

void MovieSoundRecorder::stop()
{
    // exchange makes stop idempotent, so the destructor's call after an explicit stop returns at
    // once.
    if (m_stopped.exchange(true))
        return;
    m_thread.quit();
    awaitThreadState(ThreadState::Ended);
    m_thread.wait();
}

void MovieSoundRecorder::startWriting(MovieFrameSink *sink, std::chrono::steady_clock::time_point zero)
{
    std::lock_guard lock(m_sinkMutex);
    m_sink = sink;
    // takeSamples subtracts this from the microphone's timestamps, which therefore must be
    // steady_clock microseconds.
    m_zeroMicros = std::chrono::duration_cast<std::chrono::microseconds>(zero.time_since_epoch()).count();
}

void MovieSoundRecorder::takeSamples(const QByteArray &pcm, qint64 timeMicros)
{
    constexpr int BytesPerFrame = MicrophoneSource::Channels * 2;
    std::lock_guard lock(m_sinkMutex);
    // Samples are dropped before startWriting and after a failure; the append runs under the lock,
    // so startWriting cannot swap the sink mid-call.
    if (!m_sink || m_failed.load())
        return;
    qint64 time = timeMicros - m_zeroMicros;
    QByteArray samples = pcm;
    // Sound from before the first picture has no place in the movie: a block that straddles
    // it starts at the picture.
    if (time < 0) {
        // Frames before zero, rounded up. Example at 44,100 Hz stereo: time -10,000 gives
        // (441,000,000+999,999)/1,000,000 = 441 frames, 1,764 bytes dropped.
        const qint64 early = (-time * MicrophoneSource::SampleRate + 999999) / 1000000;
        if (early * BytesPerFrame >= samples.size())
            return;
        samples.remove(0, qsizetype(early * BytesPerFrame));
        // Moved by the dropped frames in whole microseconds: 441 frames give 10,000, so time
        // becomes 0.
        time += early * 1000000 / MicrophoneSource::SampleRate;
    }
    if (!m_sink->appendAudio(samples, time)) {
        // One failed append ends all later sound for this recording.
        m_failed = true;
        return;
    }
    m_delivered = true;
}

void MovieSoundRecorder::reportMissingOnce(const QString &reason)
{
    // exchange lets only the first report through, whichever thread sends it.
    if (m_reported.exchange(true))
        return;
    m_reportMissing(LocalizedString("No sound from the microphone (%1): the movie is recorded without sound").arg(reason));
}
