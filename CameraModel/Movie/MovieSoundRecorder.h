#pragma once

#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class MicrophoneSource;
class MovieFrameSink;

// The sound of one recording: the default microphone on a thread of its own (it needs an event
// loop), its samples laid into the movie on the video's clock. The microphone is opened before
// the first picture is awaited, so that the sound is there from the movie's first moment on;
// what it hears before `startWriting` is let go. A microphone that cannot be
// opened, stays silent for two seconds or stops with an error never ends the recording: the
// movie goes on without sound and `reportMissing` says so, once.
class MovieSoundRecorder
{
public:
    explicit MovieSoundRecorder(std::function<void(const QString &)> reportMissing);
    ~MovieSoundRecorder();
    MovieSoundRecorder(const MovieSoundRecorder &) = delete;
    MovieSoundRecorder &operator=(const MovieSoundRecorder &) = delete;

    // From now on sound goes into `sink`, timed from `zero` (the movie's first picture).
    void startWriting(MovieFrameSink *sink, std::chrono::steady_clock::time_point zero);
    // Closes the microphone; nothing more is written after it returns.
    void stop();
    // Some sound went into the movie.
    bool hasDelivered() const { return m_delivered.load(); }
    // Writing sound into the movie failed (the file itself is failing).
    bool hasFailed() const { return m_failed.load(); }

private:
    void takeSamples(const QByteArray &pcm, qint64 timeMicros);
    void reportMissingOnce(const QString &reason);
    enum class ThreadState { Starting, Running, Ended };
    void awaitThreadState(ThreadState state);

    std::mutex m_sinkMutex;
    MovieFrameSink *m_sink = nullptr;
    qint64 m_zeroMicros = 0;
    std::function<void(const QString &)> m_reportMissing;
    QThread m_thread;
    MicrophoneSource *m_source = nullptr;
    std::atomic<bool> m_delivered{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_reported{false};
    std::atomic<bool> m_stopped{false};
    std::mutex m_handOverMutex;
    std::condition_variable m_handOver;
    ThreadState m_threadState = ThreadState::Starting;
};
