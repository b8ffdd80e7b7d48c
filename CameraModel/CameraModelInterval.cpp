// The interval runs of CameraModel: starting and stopping them, and the state that mirrors
// their notifications.
#include "CameraModel.h"

#include "IntervalShootingNotifications.h"

bool CameraModel::intervalShootingStart(const QDateTime &, int, double)
{
    return false;
}

bool CameraModel::intervalBulbShootingStart(const QDateTime &, int, double, double)
{
    return false;
}

bool CameraModel::intervalShootingStart(const QList<int> &, const QTime &, int, double)
{
    return false;
}

bool CameraModel::intervalBulbShootingStart(const QList<int> &, const QTime &, int, double, double)
{
    return false;
}

void CameraModel::intervalShootingStop()
{
    if (isIntervalShootingInProgress())
        setIsIntervalShootingWaitingToStop(true);
}

void CameraModel::handleIntervalShootingDidStart(const Notification &)
{
    setIsIntervalShootingInProgress(true);
    setIntervalShootingNumOfTakenShots(0);
    setIntervalShootingNumOfFailedShots(0);
    setIntervalShootingNumOfShotsLeft(0);
    setIntervalShootingSecondsLeftToNextShot(0);
}

void CameraModel::handleIntervalShootingProgress(const Notification &notification)
{
    const QVariantMap &info = notification.userInfo;
    setIntervalShootingNumOfTakenShots(info.value(IntervalShootingProgressNumOfTakenShotsKey).toInt());
    setIntervalShootingNumOfFailedShots(info.value(IntervalShootingProgressNumOfFailedShotsKey).toInt());
    setIntervalShootingNumOfShotsLeft(info.value(IntervalShootingProgressNumOfShotsLeftKey).toInt());
    setIntervalShootingSecondsLeftToNextShot(info.value(IntervalShootingProgressSecondsTillNextShotKey).toDouble());
}

void CameraModel::handleIntervalShootingDidFinish(const Notification &)
{
    setIsIntervalShootingInProgress(false);
    setIsIntervalShootingWaitingToStop(false);
}
