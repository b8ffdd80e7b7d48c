/*
 * Defines the notification names and payload keys of a recording, each a string equal to its
 * identifier without the NotificationName or Key suffix. They are namespace-scope globals built
 * during static initialisation, so another file's static initialiser cannot count on them being
 * constructed yet.
 */
#include "MovieRecordingNotifications.h"

const QString MovieRecordingDidStartNotificationName = QStringLiteral("MovieRecordingDidStart");
const QString MovieRecordingProgressNotificationName = QStringLiteral("MovieRecordingProgress");
const QString MovieRecordingDidFinishNotificationName = QStringLiteral("MovieRecordingDidFinish");
const QString MovieRecordingProgressMovieDurationKey = QStringLiteral("MovieRecordingProgressMovieDuration");
const QString MovieRecordingProgressMovieSizeKey = QStringLiteral("MovieRecordingProgressMovieSize");
const QString MovieRecordingProgressFramesDroppedKey = QStringLiteral("MovieRecordingProgressFramesDropped");
const QString MovieRecordingProgressFramesTotalKey = QStringLiteral("MovieRecordingProgressFramesTotal");
const QString MovieRecordingFilePathKey = QStringLiteral("MovieRecordingFilePath");
const QString MovieRecordingSoundMissingNotificationName = QStringLiteral("MovieRecordingSoundMissing");
const QString MovieRecordingSoundMissingReasonKey = QStringLiteral("MovieRecordingSoundMissingReason");
const QString MovieRecordingWithoutSoundKey = QStringLiteral("MovieRecordingWithoutSound");
