/*
 * Runs one live-view movie recording on its own SequenceThread; a process-wide SequenceSlot makes
 * a new recording cancel the old one and join it before writing. run fetches a first frame and
 * opens a MovieFrameSink at an even size derived from it. It then loops fetching frames into a
 * MovieVideoQueue, whose callback writes camera JPEGs or scaled images to the sink, while an
 * optional MovieSoundRecorder writes on the same time zero. Failures are kept first-wins in
 * m_endError under a mutex and reported to the model at the end; the finish notice carries a path
 * only for a finalised file.
 */
#include "LiveViewMovieRecordingStartCommand.h"

#include "CameraModel.h"
#include "Commands/DownloadEvfCommand.h"
#include "Commands/StartEvfCommand.h"
#include "Commands/StopEvfCommand.h"
#include "EvfFrameRecord.h"
#include "FilePlacement.h"
#include "Localization.h"
#include "MainThread.h"
#include "MovieRecordingNotifications.h"
#include "MovieSoundRecorder.h"
#include "MovieVideoQueue.h"
#include "NotificationCenter.h"
#include "RecordedMoviePlacement.h"
#include "SequenceSlot.h"
#include "TimeSource.h"

#include <QDebug>
#include <QSizeF>
#include <algorithm>
#include <cmath>

namespace {
using Recording = LiveViewMovieRecordingStartCommand;

bool isNotReady(EdsError code)
{
    // Busy and not-ready answers mean try again: the fetch loops neither treat them as failures
    // nor count them toward the consecutive-failure limit.
    return (code & EDS_ERRORID_MASK) == EDS_ERR_OBJECT_NOTREADY || CameraCommand::isBusy(code);
}
} // namespace

Recording::LiveViewMovieRecordingStartCommand(std::shared_ptr<CameraModel> cameraModel,
                                              std::optional<Settings> settings, bool liveViewWasActive)
    : CameraCommand(std::move(cameraModel))
    , m_settings(std::move(settings))
    , m_isLiveViewWasActiveBeforeRecording(liveViewWasActive)
{
}

Recording::~LiveViewMovieRecordingStartCommand() = default;

// The process's one recording, and every recording whose thread may still be finishing.
SequenceSlot<Recording> &Recording::slot()
{
    // A function-local static, so the slot exists on first use; it is told which member holds each
    // recording's thread.
    static SequenceSlot<Recording> recordings(&Recording::m_thread);
    return recordings;
}

QSize Recording::movieSize(QSize frameSize, float resizeRatio)
{
    const auto side = [resizeRatio](int pixels) {
        // For example, width 1023 at ratio 0.5 gives floor(511.5) = 511, made even to 510. A
        // result below 2 becomes 2.
        const int scaled = int(std::floor(float(pixels) * resizeRatio));
        return std::max(2, scaled - scaled % 2);
    };
    return {side(frameSize.width()), side(frameSize.height())};
}

MovieFrameSink::Codec Recording::codecFromPreference(int preference)
{
    return preference == 2 ? MovieFrameSink::Codec::PhotoJpeg : MovieFrameSink::Codec::H264;
}

bool Recording::execute()
{
    // Without settings this command is a stop: putting nullptr in the slot cancels the recording
    // it held.
    if (!m_settings) {
        setLiveViewMovieCaptureThread(nullptr);
        return true;
    }
    auto self = shared_from_this();
    // The lambda gets the recording the slot held, if any. The new one inherits the live-view
    // state from before the first recording, so a chain of recordings restores that state. The old
    // one is marked so it leaves live view on as it ends.
    slot().start(self, [&](const std::shared_ptr<Recording> &previous) {
        if (previous) {
            // The live view the user had before the first recording is what the last one leaves.
            m_isLiveViewWasActiveBeforeRecording = previous->m_isLiveViewWasActiveBeforeRecording;
            previous->m_handsLiveViewOver = true;
            previous->m_thread.cancel();
        }
        // self is captured so this command stays alive while its thread runs after execute
        // returns; the join of previous happens on the new thread, so execute does not block.
        m_thread.start([self, previous] {
            // Two recordings never write at once: the older one finalises its file first.
            if (previous)
                previous->m_thread.join();
            self->run();
        });
    });
    return true;
}

std::shared_ptr<Recording> Recording::getLiveViewMovieCaptureThread()
{
    return slot().get();
}

void Recording::setLiveViewMovieCaptureThread(std::shared_ptr<Recording> recording)
{
    slot().put(std::move(recording));
}

void Recording::cancelAndJoinAll(bool namesTheirMovies)
{
    const auto recordings = slot().live();
    // The flag is set before cancelling, so each run sees it when it reaches its naming step.
    if (namesTheirMovies) {
        for (const auto &recording : recordings)
            recording->m_namesItsMovie = true;
    }
    slot().cancelAndJoin(recordings);
}

bool Recording::isAnyRecording()
{
    const auto recordings = slot().live();
    // A recording still listed but already cancelled is only finishing its file, so it does not
    // count as recording.
    return std::any_of(recordings.begin(), recordings.end(),
                       [](const std::shared_ptr<Recording> &recording) { return !recording->m_thread.isCancelled(); });
}

qint64 Recording::movieMicros() const
{
    // Zero until the first frame sets the movie's time zero.
    if (!m_recordingZero)
        return 0;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - *m_recordingZero).count();
}

void Recording::post(const QString &name, const QVariantMap &userInfo) const
{
    NotificationCenter::defaultCenter().postOnMainThread(Notification{name, cameraModel(), userInfo}, false);
}

void Recording::fail(const Error &error)
{
    std::lock_guard lock(m_failureMutex);
    // Only the first failure is kept; a later one, such as a live-view stop error after a write
    // error, does not replace it.
    if (m_endError.isNull())
        m_endError = error;
}

void Recording::run()
{
    // Holding a shared_ptr keeps the camera model alive for the whole run.
    auto camera = cameraModel()->shared_from_this();
    m_runClock.start();
    // The start notice is posted before any check, and the finish notice at the end of every path
    // through run, so the two always pair.
    post(MovieRecordingDidStartNotificationName);
    // Always asked for: the model may not yet have heard that an earlier recording switched
    // live view off. A camera that gives no frame shows it below.
    StartEvfCommand(camera).startEvf();

    // Muted: no microphone is opened at all.
    std::unique_ptr<MovieSoundRecorder> sound;
    if (!m_settings->muteAudio)
        sound = std::make_unique<MovieSoundRecorder>([this](const QString &text) {
            // A notice, not an error: nothing has failed that the user must answer.
            post(MovieRecordingSoundMissingNotificationName, {{MovieRecordingSoundMissingReasonKey, text}});
        });
    EvfFrameRecord first;
    QByteArray firstJpeg;
    const EdsError firstStatus = fetchFirstFrame(first, firstJpeg);
    bool finalised = false;
    bool soundMissing = false;
    // A wait for the first frame that ended by cancellation is no failure: no file is opened and
    // the finish notice has no path.
    if (firstStatus != EDS_ERR_OK || first.cgEvfImage.isNull()) {
        if (!m_thread.isCancelled())
            fail(firstStatus != EDS_ERR_OK ? Error::errorWithCanonSDKError(firstStatus)
                                           : Error(KorvelleErrorDomainName, 0, LocalizedString("Live view frames unreadable")));
    } else {
        m_movieRectSize = movieSize(first.cgEvfImage.size(), m_settings->resizeRatio);
        // A file under this name is what a recording killed with its process left: kept.
        m_settings->moviePath = FilePlacement::nextFreePath(m_settings->moviePath);
        // Audio is set up in the file exactly when a sound recorder exists, since both follow
        // muteAudio.
        MovieFrameSink::Format format;
        format.path = m_settings->moviePath;
        format.codec = m_settings->codec;
        format.size = m_movieRectSize;
        format.withAudio = !m_settings->muteAudio;
        Error openError;
        m_sink = MovieFrameSink::open(format, openError);
        if (!m_sink) {
            fail(openError.isNull() ? Error::errorWithKorvelleError(1) : openError);
        } else {
            // Camera JPEGs go to the file untouched only when the format takes them and the movie
            // is at the frame's own size. Otherwise the decoded image is written, scaled to the
            // movie size when its size differs.
            const bool passJpeg = format.takesCameraJpeg() && m_movieRectSize == first.cgEvfImage.size();
            MovieVideoQueue queue([this, passJpeg](const MovieVideoFrame &frame) {
                if (passJpeg && !frame.jpeg.isEmpty())
                    return m_sink->appendJpegFrame(frame.jpeg, frame.timeMicros);
                const QImage image = frame.image.size() == m_movieRectSize
                    ? frame.image
                    : frame.image.scaled(m_movieRectSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                return m_sink->appendImage(image, frame.timeMicros);
            });
            // The clock starts with the first frame, which is the movie's first picture.
            handFrameToEncoder(queue, first, firstJpeg);
            // Starting sound only after the first frame matters, because handFrameToEncoder sets
            // m_recordingZero and it is dereferenced here.
            if (sound)
                sound->startWriting(m_sink.get(), *m_recordingZero);
            captureLoop(queue, sound.get());
            // Sound stops before the video queue drains and the sink finishes. A recorder that
            // never delivered marks the movie as without sound.
            if (sound) {
                sound->stop();
                soundMissing = !sound->hasDelivered();
            }
            queue.drainAndStop();
            // A write failure in either stream stops the file from being announced. finish is
            // still called first, so what was written gets finalised.
            m_writeFailed = queue.hasFailed() || (sound && sound->hasFailed());
            finalised = m_sink->finish() && !m_writeFailed;
            if (m_writeFailed) {
                fail(Error(KorvelleErrorDomainName, 2,
                           LocalizedString("Movie recording failed while writing %1 (%2); what was recorded until then is kept in that file")
                               .arg(m_settings->moviePath, m_sink->error().localizedDescription())));
            } else if (!finalised) {
                fail(m_sink->error());
            }
            // The sink is destroyed here on the capture thread, before live view is touched or the
            // slot released.
            m_sink.reset();
        }
    }
    sound.reset();
    sendProgressNotification(true);
    // Live view is switched off only if it was off before the first recording of the chain, no
    // newer recording took it over, and the session still accepts workers. A stop error is
    // reported only when the movie itself came out fine.
    if (!m_isLiveViewWasActiveBeforeRecording && !m_handsLiveViewOver && camera->isSessionOpenForWorkers()) {
        if (const EdsError status = StopEvfCommand(camera).stopEvf(); status != EDS_ERR_OK && finalised)
            fail(Error::errorWithCanonSDKError(status));
    }
    // The slot is released before the error and finish notices are sent.
    slot().release(this);
    Error endError;
    {
        std::lock_guard lock(m_failureMutex);
        endError = m_endError;
    }
    if (!endError.isNull())
        notifyModel([endError](CameraModel *model) { model->notifyCommandExecutionError(endError); });
    // At quit nobody on the main thread will hear of the movie any more: it takes its name here,
    // so that the next start finds it in the library.
    QString moviePath = m_settings->moviePath;
    // Placement happens only for a finalised file. If it fails, the reason is logged and the
    // notice carries the unplaced path.
    if (finalised && (m_namesItsMovie || MainThread::isShuttingDown())) {
        Error placeError;
        const QString placed = RecordedMoviePlacement::place(moviePath, placeError);
        if (placed.isEmpty())
            qWarning().noquote() << placeError.localizedDescription();
        else
            moviePath = placed;
    }
    QVariantMap userInfo;
    // A failed or unfinalised run posts the finish notice without a file path key.
    if (finalised) {
        userInfo.insert(MovieRecordingFilePathKey, moviePath);
        if (soundMissing)
            userInfo.insert(MovieRecordingWithoutSoundKey, true);
    }
    post(MovieRecordingDidFinishNotificationName, userInfo);
}

EdsError Recording::fetchFirstFrame(EvfFrameRecord &record, QByteArray &jpeg)
{
    DownloadEvfCommand fetcher(cameraModel()->shared_from_this());
    QElapsedTimer waited;
    waited.start();
    EdsError status = EDS_ERR_OBJECT_NOTREADY;
    // Repeats until a frame arrives, the thread is cancelled, the session closes or the timeout
    // passes. It returns the last fetch's status, which is OBJECT_NOTREADY if no fetch ran.
    while (!m_thread.isCancelled() && cameraModel()->isSessionOpenForWorkers()) {
        status = fetcher.downloadEvfImage(record, &jpeg);
        if (status == EDS_ERR_OK && !record.cgEvfImage.isNull())
            return status;
        // Elapsed time is converted to program seconds by dividing by TimeSource::scale() before
        // it is compared with FirstFrameTimeout.
        if (double(waited.nsecsElapsed()) / 1e9 / TimeSource::scale() >= FirstFrameTimeout)
            break;
        // Not-ready answers already wait inside the fetch; anything else is asked again after a pause.
        if (!isNotReady(status))
            m_thread.waitFor(0.05);
    }
    return status;
}

void Recording::captureLoop(MovieVideoQueue &queue, MovieSoundRecorder *sound)
{
    auto camera = cameraModel()->shared_from_this();
    DownloadEvfCommand fetcher(camera);
    int failedInARow = 0;
    while (!m_thread.isCancelled()) {
        if (!camera->isSessionOpenForWorkers()) {
            fail(Error(KorvelleErrorDomainName, 3, LocalizedString("Movie recording ended: the camera went away")));
            return;
        }
        // Stops quietly on a write failure; run reports it after draining, naming the file.
        if (queue.hasFailed() || (sound && sound->hasFailed()))
            return;
        EvfFrameRecord record;
        QByteArray jpeg;
        const EdsError status = fetcher.downloadEvfImage(record, &jpeg);
        if (status != EDS_ERR_OK || record.cgEvfImage.isNull()) {
            // Only failures other than busy or not-ready count. With a limit of 10, the tenth such
            // failure in a row ends the recording, and any good frame resets the count.
            if (!isNotReady(status) && ++failedInARow >= MaximumConsecutiveFailedFetches) {
                fail(status != EDS_ERR_OK ? Error::errorWithCanonSDKError(status)
                                          : Error(KorvelleErrorDomainName, 0, LocalizedString("Live view frames unreadable")));
                return;
            }
            if (!isNotReady(status))
                m_thread.waitFor(0.05);
            continue;
        }
        failedInARow = 0;
        handFrameToEncoder(queue, record, jpeg);
        sendProgressNotification();
    }
}

void Recording::handFrameToEncoder(MovieVideoQueue &queue, EvfFrameRecord &record, QByteArray &jpeg)
{
    // Counted before the queue's answer, so the total includes dropped frames.
    ++m_totalNumOfFrames;
    const auto now = std::chrono::steady_clock::now();
    // The first frame handed in sets time zero and is stamped 0; a frame 40 ms later is stamped
    // 40000 µs.
    if (!m_recordingZero)
        m_recordingZero = now;
    const qint64 time = std::chrono::duration_cast<std::chrono::microseconds>(now - *m_recordingZero).count();
    // The JPEG is moved into the frame, which leaves the caller's buffer empty.
    MovieVideoFrame frame{std::move(jpeg), record.cgEvfImage, time};
    // A queue that refuses the frame has it counted as dropped instead of blocking capture.
    if (!queue.offer(std::move(frame)))
        ++m_numOfDroppedFrames;
    // The screen keeps showing live view while the regular frame loop rests. Only one frame is
    // on its way to the screen at a time: a main thread that falls behind skips frames instead
    // of piling them up (the movie still gets every one).
    if (m_frameOnItsWayToScreen->exchange(true))
        return;
    // Only a copy of the record and the shared flag are captured, never this; the flag is cleared
    // before the model sees the frame, so the next one may be sent.
    notifySession([record, onItsWay = m_frameOnItsWayToScreen](CameraModel *model) {
        onItsWay->store(false);
        model->evfDataChanged(record);
    });
}

void Recording::sendProgressNotification(bool force)
{
    // The time is in program seconds since run began. The throttle decides whether to post, and
    // force bypasses it for the final notice.
    const double now = double(m_runClock.nsecsElapsed()) / 1e9 / TimeSource::scale();
    if (!m_progressThrottle.shouldPost(now) && !force)
        return;
    // The duration is in seconds on the movie clock, the size is a QSizeF, and the frame counts
    // are qint64.
    post(MovieRecordingProgressNotificationName,
         {{MovieRecordingProgressMovieDurationKey, double(movieMicros()) / 1e6},
          {MovieRecordingProgressMovieSizeKey, QSizeF(m_movieRectSize)},
          {MovieRecordingProgressFramesDroppedKey, m_numOfDroppedFrames.load()},
          {MovieRecordingProgressFramesTotalKey, m_totalNumOfFrames.load()}});
}
