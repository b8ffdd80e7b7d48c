/*
 * Defines the text of each interval-run notification name and user-information key declared in the
 * header. Each text equals its constant's name without the trailing NotificationName or Key, so
 * code that matches by text and code that uses the constant agree.
 */
#include "IntervalShootingNotifications.h"

// These are namespace-scope QStrings built during static initialisation, so a static initialiser
// in another file that reads them may find them still empty.
const QString IntervalShootingDidStartNotificationName = QStringLiteral("IntervalShootingDidStart");
const QString IntervalShootingDidFinishNotificationName = QStringLiteral("IntervalShootingDidFinish");
const QString IntervalShootingProgressNotificationName = QStringLiteral("IntervalShootingProgress");
const QString IntervalShootingProgressNumOfTakenShotsKey = QStringLiteral("IntervalShootingProgressNumOfTakenShots");
const QString IntervalShootingProgressNumOfFailedShotsKey = QStringLiteral("IntervalShootingProgressNumOfFailedShots");
const QString IntervalShootingProgressNumOfShotsLeftKey = QStringLiteral("IntervalShootingProgressNumOfShotsLeft");
const QString IntervalShootingProgressSecondsTillNextShotKey = QStringLiteral("IntervalShootingProgressSecondsTillNextShot");

// The per-shot notice has its own key set, separate from the progress keys; a listener for both
// must read each map with the matching keys.
const QString IntervalShootingShotDidEndNotificationName = QStringLiteral("IntervalShootingShotDidEnd");
const QString IntervalShootingShotNumberKey = QStringLiteral("IntervalShootingShotNumber");
const QString IntervalShootingShotPlannedDateKey = QStringLiteral("IntervalShootingShotPlannedDate");
const QString IntervalShootingShotActualDateKey = QStringLiteral("IntervalShootingShotActualDate");
const QString IntervalShootingShotSucceededKey = QStringLiteral("IntervalShootingShotSucceeded");
const QString IntervalShootingShotFailureReasonKey = QStringLiteral("IntervalShootingShotFailureReason");
