// The interval runs of CameraModel: starting and stopping them, and the state that mirrors
// their notifications.
#include "CameraModel.h"

#include "Commands/IntervalBulbShootingStartCommand.h"
#include "Commands/IntervalShootingStartCommand.h"
#include "Commands/IntervalWeekDaysBulbShootingStartCommand.h"
#include "Commands/IntervalWeekDaysShootingStartCommand.h"
#include "IntervalShootingNotifications.h"

#include <algorithm>
#include <cmath>

namespace {
// The interval as it will be used: at least a second (a shorter one, or no number, is refused).
bool isUsableInterval(double framesInterval)
{
    // NaN and infinity fail std::isfinite, so they are refused like an interval that is too short.
    return std::isfinite(framesInterval) && framesInterval >= CameraModel::IntervalShootingMinimumFramesInterval;
}

// Zero, negative and non-finite exposures are refused.
bool isUsableExposure(double exposure)
{
    return std::isfinite(exposure) && exposure > 0;
}

// A negative count becomes 0 and a count above the maximum becomes the maximum; neither is
// refused.
int clampedNumOfShots(int numOfShots)
{
    return std::clamp(numOfShots, 0, CameraModel::IntervalShootingMaximumNumOfShots);
}
} // namespace

int CameraModel::intervalShootingNumOfShots(const QDateTime &startDate, const QDateTime &endDate, double framesInterval)
{
    if (!isUsableInterval(framesInterval) || !startDate.isValid() || !endDate.isValid())
        return 0;
    // The count is truncated toward zero. For example, 610 s at a 30 s interval gives 20.33, so 20
    // shots; an end before the start gives a negative count, clamped to 0.
    const double shots = std::trunc(double(startDate.msecsTo(endDate)) / 1000.0 / framesInterval);
    return int(std::clamp(shots, 0.0, double(IntervalShootingMaximumNumOfShots)));
}

int CameraModel::intervalShootingNumOfShotsEachDay(const QTime &startTime, const QTime &endTime, double framesInterval)
{
    if (!isUsableInterval(framesInterval) || !startTime.isValid() || !endTime.isValid())
        return 0;
    // Seconds are dropped, so only the hours and minutes of both times count.
    const QTime start(startTime.hour(), startTime.minute());
    const QTime end(endTime.hour(), endTime.minute());
    int seconds = start.secsTo(end);
    // An end before the start wraps past midnight. For example, 22:00 to 02:00 gives -72000 +
    // 86400 = 14400 s; equal times give 0 shots.
    if (seconds < 0)
        seconds += 86400;
    // Rounded up, unlike the dated count. For example, 3600 s at a 7 s interval gives 514.3, so
    // 515 shots.
    const double shots = std::ceil(double(seconds) / framesInterval);
    return int(std::clamp(shots, 0.0, double(IntervalShootingMaximumNumOfShots)));
}

// Refused in bulb mode, without a command processor, with an invalid date or with an unusable
// interval. True means the command was posted, not that it ran.
bool CameraModel::intervalShootingStart(const QDateTime &startDate, int numOfShots, double framesInterval)
{
    if (isCameraInBulbMode() || !commandProcessor() || !startDate.isValid() || !isUsableInterval(framesInterval))
        return false;
    postCommand(std::make_shared<IntervalShootingStartCommand>(shared_from_this(), startDate,
                                                               clampedNumOfShots(numOfShots), framesInterval));
    return true;
}

// The bulb variant needs bulb mode and a usable exposure time.
bool CameraModel::intervalBulbShootingStart(const QDateTime &startDate, int numOfShots, double framesInterval,
                                            double exposure)
{
    if (!isCameraInBulbMode() || !commandProcessor() || !startDate.isValid() || !isUsableInterval(framesInterval)
        || !isUsableExposure(exposure))
        return false;
    postCommand(std::make_shared<IntervalBulbShootingStartCommand>(shared_from_this(), startDate,
                                                                   clampedNumOfShots(numOfShots), framesInterval,
                                                                   exposure));
    return true;
}

// The weekday list is passed on as given, without checks.
bool CameraModel::intervalShootingStart(const QList<int> &daysOfWeek, const QTime &startTime, int numOfShots,
                                        double framesInterval)
{
    if (isCameraInBulbMode() || !commandProcessor() || !startTime.isValid() || !isUsableInterval(framesInterval))
        return false;
    postCommand(std::make_shared<IntervalWeekDaysShootingStartCommand>(shared_from_this(), daysOfWeek, startTime,
                                                                       clampedNumOfShots(numOfShots), framesInterval));
    return true;
}

bool CameraModel::intervalBulbShootingStart(const QList<int> &daysOfWeek, const QTime &startTime, int numOfShots,
                                            double framesInterval, double exposure)
{
    if (!isCameraInBulbMode() || !commandProcessor() || !startTime.isValid() || !isUsableInterval(framesInterval)
        || !isUsableExposure(exposure))
        return false;
    postCommand(std::make_shared<IntervalWeekDaysBulbShootingStartCommand>(
        shared_from_this(), daysOfWeek, startTime, clampedNumOfShots(numOfShots), framesInterval, exposure));
    return true;
}

// The cancel goes straight to the commands rather than through the queue. The waiting flag is
// cleared by the finish notice of the tracked run.
void CameraModel::intervalShootingStop()
{
    if (!isIntervalShootingInProgress())
        return;
    setIsIntervalShootingWaitingToStop(true);
    BaseIntervalShootingStartCommand::cancelIntervalShooting();
}

void CameraModel::handleIntervalShootingDidStart(const Notification &notification)
{
    // Any run that starts becomes the tracked one, so notices from an older run are ignored from
    // then on.
    m_intervalRunSender = notification.sender;
    setIsIntervalShootingInProgress(true);
    setIntervalShootingNumOfTakenShots(0);
    setIntervalShootingNumOfFailedShots(0);
    setIntervalShootingNumOfShotsLeft(0);
    setIntervalShootingSecondsLeftToNextShot(0);
}

void CameraModel::handleIntervalShootingProgress(const Notification &notification)
{
    if (notification.sender != m_intervalRunSender) {
        // A run replaced by a newer one may still report; a run that this model did not see
        // start (it went on with this camera after the last one went away) is taken up.
        if (isIntervalShootingInProgress())
            return;
        m_intervalRunSender = notification.sender;
        setIsIntervalShootingInProgress(true);
    }
    const QVariantMap &info = notification.userInfo;
    setIntervalShootingNumOfTakenShots(info.value(IntervalShootingProgressNumOfTakenShotsKey).toInt());
    setIntervalShootingNumOfFailedShots(info.value(IntervalShootingProgressNumOfFailedShotsKey).toInt());
    setIntervalShootingNumOfShotsLeft(info.value(IntervalShootingProgressNumOfShotsLeftKey).toInt());
    setIntervalShootingSecondsLeftToNextShot(info.value(IntervalShootingProgressSecondsTillNextShotKey).toDouble());
}

void CameraModel::handleIntervalShootingDidFinish(const Notification &notification)
{
    // The end of a run that a newer one replaced leaves the newer one's state alone.
    if (notification.sender != m_intervalRunSender)
        return;
    // Clearing the sender lets the progress handler take up a run that keeps reporting without a
    // start notice.
    m_intervalRunSender = nullptr;
    setIsIntervalShootingInProgress(false);
    setIsIntervalShootingWaitingToStop(false);
}
