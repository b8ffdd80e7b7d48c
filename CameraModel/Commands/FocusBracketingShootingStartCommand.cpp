/*
 * Runs a focus-bracketing series on a SequenceThread held in a process-wide SequenceSlot. Each
 * round takes a shot, then drives the lens one live-view step. When a LiveViewFrameComparer is
 * given, the frames before and after the step are compared to notice a lens stopped at an end. The
 * newest series writes the saved focus modes back when it ends. Modes that could not be written
 * are kept in modesLeftBehind, under the slot's lock, for takeFocusModesLeftBehind. Counts and
 * reasons belong to the series' thread; notices and errors go to the main thread.
 */
#include "FocusBracketingShootingStartCommand.h"

#include "CameraModel.h"
#include "Error.h"
#include "FocusBracketingShootingNotifications.h"
#include "LiveViewFrameComparer.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "PictureWait.h"
#include "PressShutterButtonCommand.h"
#include "SequenceSlot.h"
#include "TimeSource.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
using Series = FocusBracketingShootingStartCommand;

// Kept under the slot's lock (the newest series started alone puts the focus modes back).
std::optional<Series::FocusModes> modesLeftBehind;

// A saved AF mode equal to this value is not written back.
constexpr EdsInt32 ManualFocusAFMode = 3;
// How long a step may take to show in live view (real time: frames come at the camera's pace).
constexpr std::chrono::seconds FrameAfterStepTimeout(3);

QString tr(const char *text)
{
    return QCoreApplication::translate("FocusBracketingShootingStartCommand", text);
}

// The signed value is sent as its unsigned 32-bit pattern.
EdsError writeNumber(EdsCameraRef camera, EdsPropertyID property, EdsInt32 value)
{
    const EdsUInt32 data = EdsUInt32(value);
    return EdsSetPropertyData(camera, property, 0, sizeof(data), &data);
}
} // namespace

FocusBracketingShootingStartCommand::FocusBracketingShootingStartCommand(std::shared_ptr<CameraModel> cameraModel,
                                                                         int numOfShots, EdsInt32 direction,
                                                                         FocusModes toRestore,
                                                                         std::shared_ptr<LiveViewFrameComparer> frames)
    : CameraCommand(cameraModel)
    , m_numOfShotsLeft(numOfShots)
    , m_direction(direction)
    , m_toRestore(std::move(toRestore))
    , m_camera(std::move(cameraModel))
    , m_frames(std::move(frames))
{
}

FocusBracketingShootingStartCommand::~FocusBracketingShootingStartCommand() = default;

SequenceSlot<FocusBracketingShootingStartCommand> &FocusBracketingShootingStartCommand::slot()
{
    static SequenceSlot<Series> series(&Series::m_thread);
    return series;
}

bool FocusBracketingShootingStartCommand::execute()
{
    // With no shots, emptying the slot is the whole job: no thread starts.
    if (m_numOfShotsLeft < 1) {
        setSharedFocusBracketingShootingThread(nullptr);
        return true;
    }
    auto self = shared_from_this();
    // A series queued just before the application quits does not start: the modes it would
    // have put back are left behind.
    slot().start(
        self,
        [&](const std::shared_ptr<Series> &) {
            // The comparer gains a listener only once the series really starts; run removes it at
            // the end.
            if (m_frames)
                m_frames->addListener();
            m_thread.start([self] { self->run(); });
        },
        [&] { modesLeftBehind = m_toRestore; });
    return true;
}

std::shared_ptr<FocusBracketingShootingStartCommand> FocusBracketingShootingStartCommand::getSharedFocusBracketingShootingThread()
{
    return slot().get();
}

void FocusBracketingShootingStartCommand::setSharedFocusBracketingShootingThread(std::shared_ptr<Series> series)
{
    slot().put(std::move(series));
}

void FocusBracketingShootingStartCommand::cancelAndJoinAllSeries()
{
    slot().cancelAndJoinAll();
}

bool FocusBracketingShootingStartCommand::isAnySeriesGoing()
{
    return !slot().isEmpty();
}

std::optional<FocusBracketingShootingStartCommand::FocusModes> FocusBracketingShootingStartCommand::takeFocusModesLeftBehind()
{
    // Taken and cleared under the slot's lock, so modes left behind are handed out only once.
    return slot().locked([] { return std::exchange(modesLeftBehind, std::nullopt); });
}

void FocusBracketingShootingStartCommand::leaveFocusModesBehind(const FocusModes &modes)
{
    slot().locked([&modes] { modesLeftBehind = modes; });
}

void FocusBracketingShootingStartCommand::post(const QString &name, const QVariantMap &userInfo) const
{
    NotificationCenter::defaultCenter().postOnMainThread(Notification{name, this, userInfo}, false);
}

void FocusBracketingShootingStartCommand::sendProgressNotification()
{
    post(FocusBracketingShootingProgressNotificationName,
         {{FocusBracketingShootingProgressNumOfTakenShotsKey, m_numOfTakenShots},
          {FocusBracketingShootingProgressNumOfShotsLeftKey, m_numOfShotsLeft},
          {FocusBracketingShootingProgressNumOfFailedShotsKey, m_numOfFailedShots}});
}

void FocusBracketingShootingStartCommand::reportFailure(EdsError code, const QString &reason) const
{
    // With an empty reason, the error is the SDK's own. Otherwise it is the given text in the
    // application's domain with `code`, which is EDS_ERR_OK for the end-stop notice.
    const Error error = reason.isEmpty() ? Error::errorWithCanonSDKError(code)
                                         : Error(KorvelleErrorDomainName, qint64(code), reason);
    const auto camera = m_camera;
    MainThread::async(camera.get(), [camera, error] { camera->notifyCommandExecutionError(error); });
}

EdsError FocusBracketingShootingStartCommand::retriedWhileBusy(const std::function<EdsError()> &call)
{
    return m_thread.retried(call, &CameraCommand::isBusy, FocusBracketingNumOfRetriesWhenCameraIsBusy,
                            FocusBracketingRetryDelayWhenCameraIsBusy);
}

void FocusBracketingShootingStartCommand::run()
{
    post(FocusBracketingShootingDidStartNotificationName);
    QString endStop;
    int unchangedSteps = 0;
    while (m_numOfShotsLeft > 0 && !isCancelled()) {
        // A camera that went away ends the series: its focus modes go back when it returns.
        if (!m_camera->isSessionOpenForWorkers())
            break;
        m_shotFailureReason.clear();
        const EdsError shot = retriedWhileBusy([this] { return captureNextShot(); });
        // Counted before the lens step, so the shot counts whether or not the lens then moves.
        --m_numOfShotsLeft;
        if (shot == EDS_ERR_OK)
            ++m_numOfTakenShots;
        else
            ++m_numOfFailedShots;
        if (shot != EDS_ERR_OK && m_shotFailureReason.isEmpty())
            m_shotFailureReason = CameraCommand::isBusy(shot) ? tr("The camera stayed busy.")
                                                              : Error::canonSDKErrorDescription(shot);
        sendProgressNotification();
        post(FocusBracketingShootingShotDidEndNotificationName,
             {{FocusBracketingShootingShotNumberKey, m_numOfTakenShots + m_numOfFailedShots},
              {FocusBracketingShootingShotSucceededKey, shot == EDS_ERR_OK},
              {FocusBracketingShootingShotFailureReasonKey, m_shotFailureReason}});
        // An error is shown only while the session is open and the series is not cancelled; the
        // notices above are always posted.
        if (shot != EDS_ERR_OK && !isCancelled() && m_camera->isSessionOpenForWorkers())
            reportFailure(shot, m_shotFailureReason);
        if (m_numOfShotsLeft == 0)
            break; // no step after the last shot
        if (!m_thread.waitFor(FocusBracketingPauseAfterShot))
            break;
        // Sampled before the step: the latest frame and, as noise, its difference from the
        // previous frame with the lens still. Without a comparer the noise is -1, and a negative
        // value skips the check below.
        const LiveViewFrameComparer::Frame before = m_frames ? m_frames->latest() : LiveViewFrameComparer::Frame{};
        const double noise = m_frames ? LiveViewFrameComparer::difference(before.grey, m_frames->previous().grey) : -1;
        const EdsError step = retriedWhileBusy([this] { return proceedFocus(); });
        if (step != EDS_ERR_OK) {
            if (!isCancelled() && m_camera->isSessionOpenForWorkers())
                reportFailure(step, {});
            // A failed step does not end the series or touch the unchanged count; the next shot
            // follows without a pause.
            continue; // the next shot at once
        }
        if (!m_thread.waitFor(FocusBracketingPauseAfterFocusStep))
            break;
        // Frame number 0 or negative noise means nothing to compare with, so the unchanged count
        // is left as it is.
        if (before.number == 0 || noise < 0)
            continue;
        const std::optional<bool> changed = stepChangedThePicture(before, noise);
        if (!changed)
            continue;
        // Only consecutive unchanged steps count: unchanged, unchanged, changed gives 1, 2, 0.
        unchangedSteps = *changed ? 0 : unchangedSteps + 1;
        if (unchangedSteps >= FocusBracketingUnchangedStepsAtEndStop) {
            // The direction's 0x8000 bit picks the far-limit wording; otherwise the near-limit
            // wording is used.
            const bool far = m_direction & 0x8000;
            endStop = (far ? tr("The lens did not move after %1 steps: it may be at its far limit.")
                           : tr("The lens did not move after %1 steps: it may be at its near limit."))
                          .arg(unchangedSteps);
            // Reported with EDS_ERR_OK and the text as the reason; the same text also goes into
            // the finish notice.
            reportFailure(EDS_ERR_OK, endStop);
            break;
        }
    }

    bool leftBehind = false;
    // Under the slot's lock: a newer series cannot start between the check and the writes, so
    // it never finds the modes put back under it.
    slot().release(this, [&](bool isNewest) {
        // Only the newest series puts the modes back; an older one that was replaced leaves them
        // alone. A restore that answers false (the camera is gone) keeps the modes for later.
        if (isNewest && !restoreFocusModes()) {
            modesLeftBehind = m_toRestore;
            leftBehind = true;
        }
    });
    // Matches the addListener done when the series started.
    if (m_frames)
        m_frames->removeListener();
    QVariantMap info{{FocusBracketingShootingRestoreLeftBehindKey, leftBehind}};
    if (!endStop.isEmpty())
        info.insert(FocusBracketingShootingEndStopKey, endStop);
    post(FocusBracketingShootingDidFinishNotificationName, info);
}

bool FocusBracketingShootingStartCommand::restoreFocusModes()
{
    // Returns false only when the camera is gone. A refusal from a connected camera is reported
    // and answered with true, so the modes are not kept.
    if (!m_camera->isSessionOpenForWorkers())
        return false;
    const EdsCameraRef ref = camera();
    // Busy right after a shot: tried again for a while, also when the series was cancelled.
    const auto write = [&](EdsPropertyID property, EdsInt32 value) {
        EdsError result = writeNumber(ref, property, value);
        // Sleeps through TimeSource, not the thread's cancellable wait, so the retries happen even
        // for a cancelled series.
        for (int retry = 0; CameraCommand::isBusy(result) && retry < FocusBracketingNumOfRetriesWhenCameraIsBusy; ++retry) {
            TimeSource::sleep(FocusBracketingRetryDelayWhenCameraIsBusy);
            result = writeNumber(ref, property, value);
        }
        return result;
    };
    EdsError result = EDS_ERR_OK;
    // Invalid or manual-focus saved modes are not written. The live-view AF mode is written only
    // if the AF mode write succeeded.
    if (m_toRestore.afMode.isValid() && m_toRestore.afMode.toInt() != ManualFocusAFMode)
        result = write(kEdsPropID_AFMode, m_toRestore.afMode.toInt());
    if (result == EDS_ERR_OK && m_toRestore.evfAFMode.isValid()
        && m_toRestore.evfAFMode.toInt() != CameraModel::ManualFocusEvfAFMode)
        result = write(kEdsPropID_Evf_AFMode, m_toRestore.evfAFMode.toInt());
    if (result == EDS_ERR_OK)
        return true;
    if (result == EDS_ERR_COMM_DISCONNECTED || !m_camera->isSessionOpenForWorkers())
        return false;
    reportFailure(result, tr("The focus modes could not be put back: %1").arg(Error::canonSDKErrorDescription(result)));
    return true;
}

EdsError FocusBracketingShootingStartCommand::captureNextShot()
{
    PressShutterButtonCommand press(m_camera, false, false);
    press.setGiveUpMark(&m_thread.cancelMark());
    const EdsError result = press.pressShutterButton();
    // A good press whose picture never arrives becomes EDS_ERR_INTERNAL_ERROR, so the shot counts
    // as failed.
    if (result != EDS_ERR_OK || waitForPicture())
        return result;
    return EDS_ERR_INTERNAL_ERROR;
}

bool FocusBracketingShootingStartCommand::waitForPicture()
{
    return PictureWait::waitFor(*m_camera, m_thread, 1.0 / FocusBracketingShootingProgresNotificationsFrequency,
                                [this] { sendProgressNotification(); }, &m_shotFailureReason);
}

EdsError FocusBracketingShootingStartCommand::proceedFocus()
{
    const EdsCameraRef ref = camera();
    // The lens is driven only under a UI lock; a failed lock returns before driving. The unlock is
    // sent whatever the drive returned, and its own result is ignored.
    const EdsError lock = EdsSendStatusCommand(ref, kEdsCameraStatusCommand_UILock, 0);
    if (lock != EDS_ERR_OK)
        return lock;
    const EdsError result = EdsSendCommand(ref, kEdsCameraCommand_DriveLensEvf, m_direction);
    EdsSendStatusCommand(ref, kEdsCameraStatusCommand_UIUnLock, 0);
    return result;
}

std::optional<bool> FocusBracketingShootingStartCommand::stepChangedThePicture(const LiveViewFrameComparer::Frame &before,
                                                                               double noise)
{
    // A frame counts once it is on the screen, and by then the next fetch may already have
    // read the camera: the two frames after the latest one now may still show the position
    // from before the step (a slow machine shows frames late, also those that came during the
    // step and its pause); the third one after it was fetched now, after the step.
    const auto deadline = std::chrono::steady_clock::now() + FrameAfterStepTimeout;
    // Starts from the newer of the sampled frame and the newest one seen since: before 10 and
    // latest 12 means waiting for a frame after 14, that is, frame 15.
    const quint64 afterStep = std::max(before.number, m_frames->latest().number);
    // A 3 s timeout or a cancellation gives no verdict, which leaves the unchanged count as it is.
    if (!m_frames->waitForFrameAfter(afterStep + 2, deadline, m_thread.cancelMark()))
        return std::nullopt;
    const double difference = LiveViewFrameComparer::difference(before.grey, m_frames->latest().grey);
    if (difference < 0)
        return std::nullopt;
    // The change is judged against the noise measured before the step.
    return LiveViewFrameComparer::isChange(difference, noise);
}
