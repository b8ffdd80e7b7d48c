#pragma once

#include <QString>

// Names and user-information keys of the interval run's notifications. They are posted on the
// main thread with the run command as sender; the progress values are integers.
extern const QString IntervalShootingDidStartNotificationName;  // "IntervalShootingDidStart"
extern const QString IntervalShootingDidFinishNotificationName; // "IntervalShootingDidFinish"
extern const QString IntervalShootingProgressNotificationName;  // "IntervalShootingProgress"
extern const QString IntervalShootingProgressNumOfTakenShotsKey;
extern const QString IntervalShootingProgressNumOfFailedShotsKey;
extern const QString IntervalShootingProgressNumOfShotsLeftKey; // 2147483647 for the weekday schedule
extern const QString IntervalShootingProgressSecondsTillNextShotKey;

// One notice per shot that ended, taken or failed ("IntervalShootingShotDidEnd"): its number
// in the run (from 1), the date it was planned for and the date it was taken (program time,
// QDateTime), whether it succeeded, and why not (a user-readable text, empty on success).
// Shots whose dates passed while no run was going (a resumed run) are announced as failed with
// the same planned and actual date.
extern const QString IntervalShootingShotDidEndNotificationName;
extern const QString IntervalShootingShotNumberKey;
extern const QString IntervalShootingShotPlannedDateKey;
extern const QString IntervalShootingShotActualDateKey;
extern const QString IntervalShootingShotSucceededKey;
extern const QString IntervalShootingShotFailureReasonKey;
