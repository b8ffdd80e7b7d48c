#pragma once

#include <QString>

// Names and user-information keys of the focus series' notifications. They are posted on the
// main thread with the series command as sender; the counts are integers.
extern const QString FocusBracketingShootingDidStartNotificationName;  // "FocusBracketingShootingDidStart"
extern const QString FocusBracketingShootingDidFinishNotificationName; // "FocusBracketingShootingDidFinish"
extern const QString FocusBracketingShootingProgressNotificationName;  // "FocusBracketingShootingProgress"
extern const QString FocusBracketingShootingProgressNumOfTakenShotsKey;
extern const QString FocusBracketingShootingProgressNumOfShotsLeftKey;
extern const QString FocusBracketingShootingProgressNumOfFailedShotsKey;

// One notice per shot that ended ("FocusBracketingShootingShotDidEnd"): its number in the
// series (from 1), whether it succeeded, why not (user-readable, empty on success).
extern const QString FocusBracketingShootingShotDidEndNotificationName;
extern const QString FocusBracketingShootingShotNumberKey;
extern const QString FocusBracketingShootingShotSucceededKey;
extern const QString FocusBracketingShootingShotFailureReasonKey;

// In the finish notice: why the series ended before its last shot because the lens stopped
// moving (a user-readable text; absent otherwise), and whether the focus modes could not be put
// back because the camera was gone (they are put back when a camera connects again).
extern const QString FocusBracketingShootingEndStopKey;
extern const QString FocusBracketingShootingRestoreLeftBehindKey;
