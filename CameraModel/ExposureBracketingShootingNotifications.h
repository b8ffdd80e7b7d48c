#pragma once

#include <QString>

// Names and user-information keys of the exposure-bracketing series' notifications. They are
// posted on the main thread with the series command as sender; the counts are integers.
extern const QString ExposureBracketingShootingDidStartNotificationName;  // "ExposureBracketingShootingDidStart"
extern const QString ExposureBracketingShootingDidFinishNotificationName; // "ExposureBracketingShootingDidFinish"
extern const QString ExposureBracketingShootingProgressNotificationName;  // "ExposureBracketingShootingProgress"
extern const QString ExposureBracketingShootingProgressNumOfTakenShotsKey;
extern const QString ExposureBracketingShootingProgressNumOfShotsLeftKey;
extern const QString ExposureBracketingShootingProgressNumOfFailedShotsKey;

// One notice per frame that ended ("ExposureBracketingShootingShotDidEnd"): its number in the
// series (from 1), the exposure planned for it (a map with "av" and/or "tv"), whether it was
// taken, and why not (a user-readable text, empty when taken).
extern const QString ExposureBracketingShootingShotDidEndNotificationName;
extern const QString ExposureBracketingShootingShotNumberKey;
extern const QString ExposureBracketingShootingShotPlannedExposureKey;
extern const QString ExposureBracketingShootingShotSucceededKey;
extern const QString ExposureBracketingShootingShotFailureReasonKey;

// What the camera model tells the user about a series beyond its counts
// ("ExposureBracketingNotice", sender: the camera model): a picture whose recorded exposure is
// not the planned one, or an exposure put back only when the camera came back. The text is
// user-readable; the flag tells a fault from a plain notice.
extern const QString ExposureBracketingNoticeNotificationName;
extern const QString ExposureBracketingNoticeTextKey;
extern const QString ExposureBracketingNoticeIsFaultKey;
