/*
 * Runs an interval-shooting session on the command's own thread, m_thread. One process-wide
 * SequenceSlot decides which run is current, and the static methods act on that run. execute hands
 * the thread start to the slot, and run posts start and finish notifications around
 * doIntervalShooting, then releases the slot. Each shot goes through takeShot, which calls
 * captureNextShot with retries while the camera is busy, then counts the result, posts progress
 * and shot notifications, and writes the journal. captureBulbShot and releaseBulbShutter handle
 * bulb exposures. adoptCamera may swap the shooting camera under m_cameraMutex, so workers read it
 * through shootingCamera.
 */
#include "BaseIntervalShootingStartCommand.h"

#include "BulbShootingEndCommand.h"
#include "BulbShootingStartCommand.h"
#include "CameraModel.h"
#include "Error.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "PictureWait.h"
#include "PressShutterButtonCommand.h"
#include "SequenceSlot.h"
#include "TimeSource.h"

#include <QCoreApplication>
#include <algorithm>
#include <ctime>

namespace {
using Run = BaseIntervalShootingStartCommand;

// A close of the shutter that the camera refuses is tried again this often, this far apart.
constexpr int BulbReleaseAttempts = 21;
// With 21 attempts the close is retried at most 20 times, 0.1 s apart, so about 2 s of sleeping in
// all. The pause after each bulb exposure is in seconds.
constexpr double BulbReleaseRetryDelay = 0.1;
constexpr double BulbPauseAfterExposure = 2.5;

// One progress period, the inverse of the notification frequency, converted through
// TimeSource::realDuration.
std::chrono::steady_clock::duration pollStep()
{
    return TimeSource::realDuration(1.0 / Run::IntervalShootingProgresNotificationsFrequency);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("BaseIntervalShootingStartCommand", text);
}
} // namespace

// The camera is held twice: by CameraCommand and as m_shootingCamera, which adoptCamera may later
// replace.
BaseIntervalShootingStartCommand::BaseIntervalShootingStartCommand(std::shared_ptr<CameraModel> cameraModel,
                                                                   int numOfShotsLeft)
    : CameraCommand(cameraModel)
    , m_numOfShotsLeft(numOfShotsLeft)
    , m_shootingCamera(std::move(cameraModel))
{
}

BaseIntervalShootingStartCommand::~BaseIntervalShootingStartCommand() = default;

SequenceSlot<BaseIntervalShootingStartCommand> &BaseIntervalShootingStartCommand::slot()
{
    // A single slot is shared by every run. It is given the m_thread member pointer so that it can
    // reach the thread of any run it holds.
    static SequenceSlot<Run> runs(&Run::m_thread);
    return runs;
}

void BaseIntervalShootingStartCommand::carryOverCounts(int numOfTakenShots, int numOfFailedShots)
{
    // Counts carried over from an earlier run are clamped, so -3 becomes 0.
    m_numOfTakenShots = std::max(0, numOfTakenShots);
    m_numOfFailedShots = std::max(0, numOfFailedShots);
}

bool BaseIntervalShootingStartCommand::execute()
{
    // A run still queued when the application quits (a resume clicked just before) does not
    // start, and a resumed run stays in its journal for the next start.
    auto self = shared_from_this();
    // The thread is started only from the callback handed to the slot. The captured self keeps the
    // run alive while its thread works, after the processor drops its reference. Returning true
    // means the run is never reposted.
    slot().start(self, [&](const std::shared_ptr<Run> &) { m_thread.start([self] { self->run(); }); });
    return true;
}

void BaseIntervalShootingStartCommand::run()
{
    post(IntervalShootingDidStartNotificationName);
    doIntervalShooting();
    // Only a run that still owned the slot removes the journal, and not when it was cancelled with
    // keepJournal set.
    const bool owner = slot().release(this);
    if (owner && !m_keepJournal.load())
        IntervalRunJournal::remove();
    // The thread's own CPU time is measured here because run executes on m_thread, e.g. 1 s and
    // 500000000 ns store 1.5.
    timespec cpu{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        m_threadCpuSeconds.store(double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9);
    post(IntervalShootingDidFinishNotificationName);
}

std::shared_ptr<BaseIntervalShootingStartCommand> BaseIntervalShootingStartCommand::getSharedIntervalShootingThread()
{
    return slot().get();
}

void BaseIntervalShootingStartCommand::setSharedIntervalShootingThread(std::shared_ptr<BaseIntervalShootingStartCommand> run)
{
    slot().put(std::move(run));
}

void BaseIntervalShootingStartCommand::cancelIntervalShooting(bool keepJournal)
{
    // This touches only the current run. It flags the run and cancels it without waiting for the
    // thread to end.
    slot().withCurrent([keepJournal](Run &run) {
        run.m_keepJournal.store(keepJournal);
        run.m_thread.cancel();
    });
}

void BaseIntervalShootingStartCommand::cancelAndJoinAllRuns(bool keepJournal)
{
    // Every live run gets the flag before any of them is cancelled and joined.
    const auto runs = slot().live();
    for (const auto &run : runs)
        run->m_keepJournal.store(keepJournal);
    slot().cancelAndJoin(runs);
}

bool BaseIntervalShootingStartCommand::isAnyRunGoing()
{
    return !slot().isEmpty();
}

void BaseIntervalShootingStartCommand::adoptCamera(const std::shared_ptr<CameraModel> &camera)
{
    const auto run = getSharedIntervalShootingThread();
    if (!run || !camera)
        return;
    std::lock_guard lock(run->m_cameraMutex);
    // A camera with an open session is never replaced, and passing the same camera changes
    // nothing.
    if (run->m_shootingCamera != camera && !run->m_shootingCamera->isSessionOpenForWorkers())
        run->m_shootingCamera = camera;
}

std::shared_ptr<CameraModel> BaseIntervalShootingStartCommand::shootingCamera() const
{
    std::lock_guard lock(m_cameraMutex);
    return m_shootingCamera;
}

bool BaseIntervalShootingStartCommand::isAutoFocus() const
{
    // Any EVF AF mode other than manual focus on the current camera counts as autofocus.
    return shootingCamera()->evfAFModeForWorkers() != CameraModel::ManualFocusEvfAFMode;
}

void BaseIntervalShootingStartCommand::post(const QString &name, const QVariantMap &userInfo) const
{
    NotificationCenter::defaultCenter().postOnMainThread(Notification{name, this, userInfo}, false);
}

void BaseIntervalShootingStartCommand::sendProgressNotification()
{
    // The seconds are floored and never negative, e.g. 2500 ms gives 2 and a past date gives 0.
    const qint64 ms = TimeSource::now().msecsTo(m_nextShotStartDate);
    post(IntervalShootingProgressNotificationName,
         {{IntervalShootingProgressNumOfTakenShotsKey, m_numOfTakenShots},
          {IntervalShootingProgressNumOfFailedShotsKey, m_numOfFailedShots},
          {IntervalShootingProgressNumOfShotsLeftKey, m_numOfShotsLeft},
          {IntervalShootingProgressSecondsTillNextShotKey, int(std::max<qint64>(0, ms) / 1000)}});
}

// Returns the current time when the date is already due, and the planned date once the deadline
// passes. Returns nothing when the run is cancelled before the wait or when waitUntil returns
// false during it.
std::optional<QDateTime> BaseIntervalShootingStartCommand::waitForShotDate(const QDateTime &date)
{
    if (isCancelled())
        return std::nullopt;
    const QDateTime began = TimeSource::now();
    const qint64 ms = began.msecsTo(date);
    if (ms <= 0)
        return began;
    // One deadline for the whole wait: the poll steps only post progress, they add no delay.
    const auto deadline = std::chrono::steady_clock::now() + TimeSource::realDuration(double(ms) / 1000.0);
    for (;;) {
        sendProgressNotification();
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return date;
        // The min makes the last step end at the deadline itself, not a full poll step later.
        if (!m_thread.waitUntil(std::min(deadline, now + pollStep())))
            return std::nullopt;
    }
}

void BaseIntervalShootingStartCommand::takeShot(const QDateTime &plannedDate, bool countsDown)
{
    const auto camera = shootingCamera();
    m_shotFailureReason.clear();
    // This is reset for each shot, so a bulb opening in an earlier shot cannot block this shot's
    // busy retries.
    m_shutterWasOpened = false;
    const QDateTime actualDate = TimeSource::now();
    EdsError result = EDS_ERR_OK;
    if (!camera->isSessionOpenForWorkers()) {
        // No call to a camera that is gone; the run goes on and takes the next shot with the
        // camera once it is back.
        result = EDS_ERR_COMM_DISCONNECTED;
        m_shotFailureReason = tr("The camera is not connected; the run waits for it to come back.");
    } else {
        // While the camera is busy the shot is tried again, but never once a bulb shutter was
        // opened: that would press the open shutter again.
        result = m_thread.retried([this] { return captureNextShot(); },
                                  [this](EdsError answer) { return CameraCommand::isBusy(answer) && !m_shutterWasOpened; },
                                  IntervalShootingNumOfRetriesWhenCameraIsBusy, IntervalShootingRetryDelayWhenCameraIsBusy);
    }
    // This is read before the generic reason is filled in, so a reason set by the capture path,
    // such as the picture wait or the bulb close, is kept.
    const bool ownFailure = !m_shotFailureReason.isEmpty();
    if (result != EDS_ERR_OK && !ownFailure)
        m_shotFailureReason = CameraCommand::isBusy(result) ? tr("The camera stayed busy.")
                                                            : Error::canonSDKErrorDescription(result);
    // With countsDown false the number of shots left stays as it is. Otherwise it stops at 0.
    if (countsDown)
        m_numOfShotsLeft = std::max(0, m_numOfShotsLeft - 1);
    if (result == EDS_ERR_OK)
        ++m_numOfTakenShots;
    else
        ++m_numOfFailedShots;
    sendProgressNotification();
    // The shot number counts failures too, e.g. 4 taken and 1 failed give 5.
    post(IntervalShootingShotDidEndNotificationName,
         {{IntervalShootingShotNumberKey, m_numOfTakenShots + m_numOfFailedShots},
          {IntervalShootingShotPlannedDateKey, plannedDate},
          {IntervalShootingShotActualDateKey, actualDate},
          {IntervalShootingShotSucceededKey, result == EDS_ERR_OK},
          {IntervalShootingShotFailureReasonKey, m_shotFailureReason}});
    // A missing camera and a cancelled run are counted and announced but not reported as errors.
    // Other failures are reported on the camera's thread, using the run's own domain when the run
    // set its own reason.
    if (result != EDS_ERR_OK && result != EDS_ERR_COMM_DISCONNECTED && !isCancelled()) {
        const Error error = ownFailure ? Error(KorvelleErrorDomainName, qint64(result), m_shotFailureReason)
                                       : Error::errorWithCanonSDKError(result);
        MainThread::async(camera.get(), [camera, error] { camera->notifyCommandExecutionError(error); });
    }
    // The journal is written after every shot, whether it succeeded or failed.
    writeJournal();
}

EdsError BaseIntervalShootingStartCommand::captureNextShot()
{
    const auto camera = shootingCamera();
    PressShutterButtonCommand press(camera, false, isAutoFocus());
    press.setGiveUpMark(&m_thread.cancelMark());
    const EdsError result = press.pressShutterButton();
    // A failed press is returned as it is, so takeShot may retry a busy answer. A press that
    // produced no picture becomes EDS_ERR_INTERNAL_ERROR, which is not retried.
    if (result != EDS_ERR_OK || waitForPicture(*camera))
        return result;
    return EDS_ERR_INTERNAL_ERROR;
}

bool BaseIntervalShootingStartCommand::waitForPicture(const CameraModel &camera)
{
    // The wait posts progress once per period and stores its reason for a missing picture in
    // m_shotFailureReason.
    return PictureWait::waitFor(camera, m_thread, 1.0 / IntervalShootingProgresNotificationsFrequency,
                                [this] { sendProgressNotification(); }, &m_shotFailureReason);
}

EdsError BaseIntervalShootingStartCommand::captureBulbShot(double exposure)
{
    const auto camera = shootingCamera();
    BulbShootingStartCommand start(camera, isAutoFocus());
    const EdsError opened = start.startBulbCapture();
    if (opened != EDS_ERR_OK)
        return opened;
    // This is set only after the shutter really opened, and from then on takeShot no longer
    // retries on a busy answer.
    m_shutterWasOpened = true;
    const auto end = std::chrono::steady_clock::now() + TimeSource::realDuration(exposure);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // The exposure ends at its time, on cancellation or when the session is lost. In each case
        // the shutter close below still runs.
        if (now >= end || isCancelled() || !camera->isSessionOpenForWorkers())
            break;
        sendProgressNotification();
        // The result of waitUntil is ignored because cancellation is checked at the top of the
        // loop.
        m_thread.waitUntil(std::min(end, now + pollStep()));
    }
    const bool lost = !camera->isSessionOpenForWorkers();
    const EdsError result = releaseBulbShutter(camera);
    if (lost) {
        m_shotFailureReason = tr("The camera went away during the exposure.");
        // When the session was lost, a close that reported success still yields
        // EDS_ERR_COMM_DISCONNECTED, so the shot counts as failed.
        return result != EDS_ERR_OK ? result : EDS_ERR_COMM_DISCONNECTED;
    }
    // The camera needs the pause before the next exposure; a cancelled run takes none.
    if (!isCancelled())
        m_thread.waitFor(BulbPauseAfterExposure);
    return result;
}

EdsError BaseIntervalShootingStartCommand::releaseBulbShutter(const std::shared_ptr<CameraModel> &camera)
{
    // Only the close is tried again, also when the run is cancelled: an open shutter is never
    // left behind, and it is never pressed a second time.
    BulbShootingEndCommand close(camera);
    EdsError result = close.stopBulbShooting();
    // The loop stops at success or at a disconnect, since a camera that is gone cannot close its
    // shutter.
    for (int attempt = 1; result != EDS_ERR_OK && result != EDS_ERR_COMM_DISCONNECTED && attempt < BulbReleaseAttempts;
         ++attempt) {
        // TimeSource::sleep is not tied to the run's thread, so cancelling does not shorten these
        // retries.
        TimeSource::sleep(BulbReleaseRetryDelay);
        result = close.stopBulbShooting();
    }
    if (result != EDS_ERR_OK)
        m_shotFailureReason = tr("The camera did not close the shutter: %1").arg(Error::canonSDKErrorDescription(result));
    return result;
}

void BaseIntervalShootingStartCommand::writeJournal() const
{
    // The record starts from journalSchedule and adds the counts and the next shot date at the
    // moment of writing.
    IntervalRunJournal::Record record = journalSchedule();
    record.numOfTakenShots = m_numOfTakenShots;
    record.numOfFailedShots = m_numOfFailedShots;
    record.numOfShotsLeft = m_numOfShotsLeft;
    record.nextShotStartDate = m_nextShotStartDate;
    // Only the run in the slot speaks for the journal; a replaced one finishing its shot does not.
    slot().withCurrent([&](const Run &run) {
        if (&run == this)
            IntervalRunJournal::write(record);
    });
}
