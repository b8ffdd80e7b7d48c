#pragma once

#include "CameraCommand.h"
#include "Error.h"
#include "MovieFrameSink.h"
#include "MovieProgressThrottle.h"
#include "SequenceThread.h"

#include <QElapsedTimer>
#include <chrono>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

template <class T>
class SequenceSlot;
class MovieVideoQueue;
class MovieSoundRecorder;
struct EvfFrameRecord;

// Records the camera's live view into a movie file. With settings, `execute` starts the
// process's one capture thread (a recording still going is ended first, its file finalised);
// without, it ends the running recording. The thread fetches frames as fast as the camera gives
// them, shows each on screen, and hands it to the encoder through a queue of at most 13 waiting
// frames (more are dropped and counted). Movie time starts at the first frame; sound, when
// wanted, is laid on the same clock. The recording ends on a stop, on a newer recording, when
// the session closes or the camera fails to give a frame MaximumConsecutiveFailedFetches times
// in a row, and when writing fails. Whatever was written is finalised; only a finalised file
// whose writing never failed is announced with its path.
class LiveViewMovieRecordingStartCommand : public CameraCommand,
                                           public std::enable_shared_from_this<LiveViewMovieRecordingStartCommand>
{
public:
    struct Settings
    {
        QString moviePath;
        MovieFrameSink::Codec codec = MovieFrameSink::Codec::PhotoJpeg;
        float resizeRatio = 1.0f;
        bool muteAudio = false;
    };

    static constexpr double FirstFrameTimeout = 5.0;
    static constexpr int MaximumConsecutiveFailedFetches = 10;

    // A stop request when `settings` is empty. `liveViewWasActive`: the model's live view at
    // the request; it is left on after the recording only then.
    LiveViewMovieRecordingStartCommand(std::shared_ptr<CameraModel> cameraModel, std::optional<Settings> settings,
                                       bool liveViewWasActive);
    ~LiveViewMovieRecordingStartCommand() override;
    bool execute() override;

    // The movie's frame size for a live-view frame: scaled, truncated, then made even (down),
    // at least 2 × 2.
    static QSize movieSize(QSize frameSize, float resizeRatio);
    // Codec preference: 2 is Photo-JPEG, every other value H.264.
    static MovieFrameSink::Codec codecFromPreference(int preference);

    static std::shared_ptr<LiveViewMovieRecordingStartCommand> getLiveViewMovieCaptureThread();
    // Puts `recording` in the process's slot and cancels the one it held.
    static void setLiveViewMovieCaptureThread(std::shared_ptr<LiveViewMovieRecordingStartCommand> recording);
    // Ends every recording of the process and waits until their files are finalised (the
    // teardown path; never from a capture thread).
    // Ends every recording and waits for their files to be finalised. With `namesTheirMovies`
    // (at quit, when the main thread will not hear of them any more) each gives its finished
    // movie its .mov name itself, and its finish tells that name.
    static void cancelAndJoinAll(bool namesTheirMovies = false);
    static bool isAnyRecording();

    qint64 numOfDroppedFrames() const { return m_numOfDroppedFrames.load(); }
    qint64 totalNumOfFrames() const { return m_totalNumOfFrames.load(); }

private:
    static SequenceSlot<LiveViewMovieRecordingStartCommand> &slot();
    void run();
    // Frames until the first one comes (or FirstFrameTimeout passes); its SDK status.
    EdsError fetchFirstFrame(EvfFrameRecord &record, QByteArray &jpeg);
    void captureLoop(MovieVideoQueue &queue, MovieSoundRecorder *sound);
    void handFrameToEncoder(MovieVideoQueue &queue, EvfFrameRecord &record, QByteArray &jpeg);
    void sendProgressNotification(bool force = false);
    void post(const QString &name, const QVariantMap &userInfo = {}) const;
    void fail(const Error &error);
    qint64 movieMicros() const;

    std::optional<Settings> m_settings;
    bool m_isLiveViewWasActiveBeforeRecording = false;
    // A newer recording takes the live view over: it is not switched off in between.
    std::atomic<bool> m_handsLiveViewOver{false};
    std::atomic<bool> m_namesItsMovie{false};
    SequenceThread m_thread;
    std::unique_ptr<MovieFrameSink> m_sink;
    QSize m_movieRectSize;
    // Zero of the movie's time: the first recorded frame (real time, the clock of the sound).
    std::optional<std::chrono::steady_clock::time_point> m_recordingZero;
    QElapsedTimer m_runClock;       // progress throttling
    MovieProgressThrottle m_progressThrottle;
    // Shared with the hand-off to the main thread, which may run after this command is gone.
    std::shared_ptr<std::atomic<bool>> m_frameOnItsWayToScreen = std::make_shared<std::atomic<bool>>(false);
    std::atomic<qint64> m_numOfDroppedFrames{0};
    std::atomic<qint64> m_totalNumOfFrames{0};
    std::mutex m_failureMutex;
    Error m_endError;     // why the recording ended on its own (the movie may still be good)
    bool m_writeFailed = false;
};
