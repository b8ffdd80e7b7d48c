/*
 * Runs an exposure-bracketing series on its own SequenceThread, held in a process-wide
 * SequenceSlot. execute either empties the slot (no exposures) or starts the series through the
 * slot, which puts run on the thread. run walks the exposure list by the count of shots left. For
 * each frame, shoot writes the aperture and then the shutter speed, waits for the exposure to
 * settle, presses the shutter and waits for the picture. Only shoot, on the series' thread,
 * changes the counts. All notifications are posted to the main thread with the command as sender,
 * and camera errors reach the model through MainThread::async.
 */
#include "ExposureBracketingShootingStartCommand.h"

#include "CameraModel.h"
#include "Error.h"
#include "ExposureBracketingSeries.h"
#include "ExposureBracketingShootingNotifications.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "PictureWait.h"
#include "PressShutterButtonCommand.h"
#include "SequenceSlot.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
using Series = ExposureBracketingShootingStartCommand;

QString tr(const char *text)
{
    return QCoreApplication::translate("ExposureBracketingShootingStartCommand", text);
}
} // namespace

ExposureBracketingShootingStartCommand::ExposureBracketingShootingStartCommand(std::shared_ptr<CameraModel> cameraModel,
                                                                               QVariantList exposures)
    : CameraCommand(cameraModel)
    , m_camera(std::move(cameraModel))
    , m_exposures(std::move(exposures))
    , m_numOfShotsLeft(int(m_exposures.size()))
{
}

ExposureBracketingShootingStartCommand::~ExposureBracketingShootingStartCommand() = default;

SequenceSlot<ExposureBracketingShootingStartCommand> &ExposureBracketingShootingStartCommand::slot()
{
    // One slot for every series of this class, made on first use. It is given the member pointer
    // so that it can reach each series' thread.
    static SequenceSlot<Series> series(&Series::m_thread);
    return series;
}

bool ExposureBracketingShootingStartCommand::execute()
{
    // With zero exposures, putting null into the slot is the whole job: no thread starts.
    if (m_numOfShotsLeft < 1) {
        setSharedExposureBracketingShootingThread(nullptr);
        return true;
    }
    // The thread's lambda holds `self`, which keeps the command alive until run returns, whoever
    // else lets go of it.
    auto self = shared_from_this();
    slot().start(self, [&](const std::shared_ptr<Series> &) { m_thread.start([self] { self->run(); }); });
    return true;
}

std::shared_ptr<ExposureBracketingShootingStartCommand> ExposureBracketingShootingStartCommand::getSharedExposureBracketingShootingThread()
{
    return slot().get();
}

void ExposureBracketingShootingStartCommand::setSharedExposureBracketingShootingThread(std::shared_ptr<Series> series)
{
    slot().put(std::move(series));
}

// With `onlyOf`, only that camera's series are cancelled. The answer lists each camera once, in
// the order first seen: series on A, B, A give A, B.
std::vector<std::shared_ptr<CameraModel>> ExposureBracketingShootingStartCommand::cancelAndJoinAll(const CameraModel *onlyOf)
{
    auto series = slot().live();
    if (onlyOf)
        std::erase_if(series, [onlyOf](const std::shared_ptr<Series> &one) { return one->m_camera.get() != onlyOf; });
    slot().cancelAndJoin(series);
    std::vector<std::shared_ptr<CameraModel>> cameras;
    for (const auto &one : series) {
        if (std::find(cameras.begin(), cameras.end(), one->m_camera) == cameras.end())
            cameras.push_back(one->m_camera);
    }
    return cameras;
}

bool ExposureBracketingShootingStartCommand::isAnySeriesGoing()
{
    return !slot().isEmpty();
}

void ExposureBracketingShootingStartCommand::run()
{
    post(ExposureBracketingShootingDidStartNotificationName);
    // The loop moves on only when shoot decrements the count. shoot returns early only when the
    // thread is cancelled, which this condition then sees.
    while (m_numOfShotsLeft > 0 && !m_thread.isCancelled()) {
        // Counts from the front of the list: with 5 exposures and 3 left, the frame shot is index
        // 2.
        const qsizetype index = m_exposures.size() - m_numOfShotsLeft;
        Q_ASSERT(index >= 0 && index < m_exposures.size());
        shoot(int(index));
    }
    // The slot is given up before DidFinish is posted.
    slot().release(this);
    post(ExposureBracketingShootingDidFinishNotificationName);
}

void ExposureBracketingShootingStartCommand::shoot(int index)
{
    const QVariantMap record = m_exposures.at(index).toMap();
    // Cleared for each frame, so a reason left from the previous frame never attaches to this one.
    m_shotFailureReason.clear();
    EdsError result = EDS_ERR_OK;
    // The aperture is written before the shutter speed. If the aperture fails, the shutter speed
    // is not written and the frame fails.
    if (record.contains(ExposureBracketingSeries::AvKey)) {
        result = setAv(record.value(ExposureBracketingSeries::AvKey).toInt());
        if (result != EDS_ERR_OK)
            m_shotFailureReason = tr("The camera did not take the aperture %1: %2")
                                      .arg(ExposureBracketingSeries::avText(record.value(ExposureBracketingSeries::AvKey)),
                                           Error::canonSDKErrorDescription(result));
    }
    if (result == EDS_ERR_OK && record.contains(ExposureBracketingSeries::TvKey)) {
        result = setTv(record.value(ExposureBracketingSeries::TvKey).toInt());
        if (result != EDS_ERR_OK)
            m_shotFailureReason = tr("The camera did not take the shutter speed %1: %2")
                                      .arg(ExposureBracketingSeries::tvText(record.value(ExposureBracketingSeries::TvKey)),
                                           Error::canonSDKErrorDescription(result));
    }
    // A frame whose exposure could not be set is not shot: it would come out at the previous one.
    if (result == EDS_ERR_OK && !m_thread.isCancelled()) {
        // Waits the settle delay (0.8 s) after the writes. A false answer means the thread was
        // cancelled during the wait.
        if (!m_thread.waitFor(double(ExposureBracketingShootingSettleDelay)))
            return; // cancelled before the shot: the frame is neither taken nor failed
        // The whole capture, including the wait for the picture, is retried while the result is
        // busy, with the limit of 20 and 0.3 s between tries.
        result = retriedWhileBusy([this] { return captureNextShot(); });
        // A reason already set while waiting for the picture is kept; otherwise a busy camera gets
        // its own text and other codes the SDK's description.
        if (result != EDS_ERR_OK && m_shotFailureReason.isEmpty())
            m_shotFailureReason = CameraCommand::isBusy(result) ? tr("The camera stayed busy.")
                                                                : Error::canonSDKErrorDescription(result);
    } else if (result == EDS_ERR_OK) {
        return; // cancelled between the settings and the shot
    }
    // Every path that reaches this line uses up one frame, taken or failed. A setting that could
    // not be written counts as a failed shot.
    m_numOfShotsLeft -= 1;
    if (result == EDS_ERR_OK)
        ++m_numOfTakenShots;
    else
        ++m_numOfFailedShots;
    sendProgressNotification();
    // The camera's error first, then the frame's notice, which says which frame it was.
    if (result != EDS_ERR_OK && !m_thread.isCancelled()) {
        const Error error = Error::errorWithCanonSDKError(result);
        MainThread::async(m_camera.get(), [camera = m_camera, error] { camera->notifyCommandExecutionError(error); });
    }
    // The shot number is 1-based: index 2 is reported as shot 3.
    post(ExposureBracketingShootingShotDidEndNotificationName,
         {{ExposureBracketingShootingShotNumberKey, index + 1},
          {ExposureBracketingShootingShotPlannedExposureKey, record},
          {ExposureBracketingShootingShotSucceededKey, result == EDS_ERR_OK},
          {ExposureBracketingShootingShotFailureReasonKey, m_shotFailureReason}});
}

EdsError ExposureBracketingShootingStartCommand::writeExposure(EdsPropertyID propertyID, EdsInt32 code)
{
    // Without an open session, nothing is written and the result is a disconnection.
    if (!m_camera->isSessionOpenForWorkers())
        return EDS_ERR_COMM_DISCONNECTED;
    const auto write = [this, propertyID, code] {
        // The signed code is sent as its unsigned 32-bit pattern, a fresh copy on each try.
        EdsUInt32 data = EdsUInt32(code);
        return runWithLegacyUILock(
            [this, propertyID, &data] { return EdsSetPropertyData(camera(), propertyID, 0, sizeof data, &data); });
    };
    return retriedWhileBusy(write);
}

EdsError ExposureBracketingShootingStartCommand::retriedWhileBusy(const std::function<EdsError()> &call)
{
    return m_thread.retried(call, &CameraCommand::isBusy, ExposureBracketingShootingNumOfRetriesWhenCameraIsBusy,
                            ExposureBracketingShootingRetryDelayWhenCameraIsBusy);
}

EdsError ExposureBracketingShootingStartCommand::setAv(EdsInt32 code)
{
    return writeExposure(kEdsPropID_Av, code);
}

EdsError ExposureBracketingShootingStartCommand::setTv(EdsInt32 code)
{
    return writeExposure(kEdsPropID_Tv, code);
}

EdsError ExposureBracketingShootingStartCommand::captureNextShot()
{
    if (!m_camera->isSessionOpenForWorkers())
        return EDS_ERR_COMM_DISCONNECTED;
    // Autofocus is requested unless live view is in manual-focus mode.
    const bool autoFocus = m_camera->evfAFModeForWorkers() != CameraModel::ManualFocusEvfAFMode;
    PressShutterButtonCommand press(m_camera, false, autoFocus);
    // The press watches the thread's cancel mark, so cancelling the series can cut a press short.
    press.setGiveUpMark(&m_thread.cancelMark());
    const EdsError result = press.pressShutterButton();
    // A press that succeeded but whose picture never came becomes EDS_ERR_INTERNAL_ERROR, so the
    // frame counts as failed. A failed press keeps its own code.
    if (result != EDS_ERR_OK || waitForPicture(*m_camera))
        return result;
    return EDS_ERR_INTERNAL_ERROR;
}

bool ExposureBracketingShootingStartCommand::waitForPicture(const CameraModel &camera)
{
    // While waiting, progress goes out every 1/5 s, that is, five times a second.
    return PictureWait::waitFor(camera, m_thread, 1.0 / ExposureBracketingShootingProgresNotificationsFrequency,
                                [this] { sendProgressNotification(); }, &m_shotFailureReason);
}

void ExposureBracketingShootingStartCommand::sendProgressNotification()
{
    post(ExposureBracketingShootingProgressNotificationName,
         {{ExposureBracketingShootingProgressNumOfTakenShotsKey, m_numOfTakenShots},
          {ExposureBracketingShootingProgressNumOfShotsLeftKey, m_numOfShotsLeft},
          {ExposureBracketingShootingProgressNumOfFailedShotsKey, m_numOfFailedShots}});
}

void ExposureBracketingShootingStartCommand::post(const QString &name, const QVariantMap &userInfo) const
{
    NotificationCenter::defaultCenter().postOnMainThread(Notification{name, this, userInfo}, false);
}
