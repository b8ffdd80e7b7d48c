// The manual bulb exposure of CameraModel: opened and closed by queued commands, timed by the
// camera's elapsed-time reports.
#include "CameraModel.h"

#include "Commands/BulbShootingEndCommand.h"
#include "Commands/BulbShootingStartCommand.h"
#include "TimeSource.h"

void CameraModel::bulbCaptureImageStart(double maximumSeconds)
{
    // A second press (a double click, the capture key again) would meet a busy camera, and its
    // error would end the exposure that is running.
    if (isBulbCaptureInProgress() || m_bulbStartSession == m_sessionGeneration)
        return;
    m_bulbStartSession = m_sessionGeneration;
    setBulbExposureMaximumTime(maximumSeconds);
    postCommand(std::make_shared<BulbShootingStartCommand>(shared_from_this()));
}

void CameraModel::bulbCaptureImageFinish()
{
    if (!isBulbCaptureInProgress() || m_bulbEndRequested)
        return;
    m_bulbEndRequested = true;
    if (!m_bulbEndFailed) {
        postBulbShootingEnd();
        return;
    }
    const quint64 session = m_sessionGeneration;
    TimeSource::singleShot(BulbEndRetryPauseSeconds, this, [this, session] {
        if (session == m_sessionGeneration && isBulbCaptureInProgress())
            postBulbShootingEnd();
    });
}

void CameraModel::postBulbShootingEnd()
{
    postCommand(std::make_shared<BulbShootingEndCommand>(shared_from_this()));
}

void CameraModel::handleBulbShootingStartNotification()
{
    m_bulbStartSession = 0;
    m_bulbEndRequested = false;
    m_bulbEndFailed = false;
    setIsBulbCaptureInProgress(true);
}

void CameraModel::handleBulbShootingFinishNotification()
{
    m_bulbEndRequested = false;
    m_bulbEndFailed = false;
    setIsBulbCaptureInProgress(false);
    setBulbExposureTime(QVariant());
}

void CameraModel::handleBulbShootingStartFailure()
{
    m_bulbStartSession = 0;
}

void CameraModel::handleBulbShootingEndFailure()
{
    // The shutter is still open: its end is asked for again, after the pause, until the camera
    // closes it or the session ends. Other errors of the camera leave the exposure alone.
    m_bulbEndRequested = false;
    m_bulbEndFailed = true;
    bulbCaptureImageFinish();
}

void CameraModel::handleBulbExposureTimeChanged(EdsUInt32 seconds)
{
    if (!isBulbCaptureInProgress()) {
        setBulbExposureTime(QVariant());
        return;
    }
    // The second that reaches the maximum is shown too (the user sees the count end there);
    // reports that arrive while the end is on its way are not.
    const bool atMaximum = double(seconds) >= bulbExposureMaximumTime();
    if (!atMaximum || !m_bulbEndRequested)
        setBulbExposureTime(int(seconds));
    if (atMaximum)
        bulbCaptureImageFinish();
}
