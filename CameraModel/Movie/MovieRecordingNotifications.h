#pragma once

#include <QString>

// What a live-view recording announces on the main thread; the sender is the recording camera
// model. "MovieRecordingDidFinish" carries the file path only for a finalised movie.
extern const QString MovieRecordingDidStartNotificationName;
extern const QString MovieRecordingProgressNotificationName;
extern const QString MovieRecordingDidFinishNotificationName;
extern const QString MovieRecordingProgressMovieDurationKey;   // double, seconds
extern const QString MovieRecordingProgressMovieSizeKey;       // QSizeF
extern const QString MovieRecordingProgressFramesDroppedKey;   // qint64
extern const QString MovieRecordingProgressFramesTotalKey;     // qint64
extern const QString MovieRecordingFilePathKey;                // QString
// The movie goes on without the sound that was asked for; the reason as text. Told once.
extern const QString MovieRecordingSoundMissingNotificationName;
extern const QString MovieRecordingSoundMissingReasonKey; // QString
// Set on the finish of a movie that has no sound although sound was asked for (bool).
extern const QString MovieRecordingWithoutSoundKey;
