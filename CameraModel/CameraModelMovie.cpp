// CameraModel: live-view movie recording.
#include "CameraModel.h"

#include "Movie/LiveViewMovieRecordingStartCommand.h"
#include "Movie/MovieRecordingNotifications.h"
#include "NotificationCenter.h"

#include <QSizeF>

void CameraModel::startMovieRecording(int source, const QString &path, int codec, float resizeRatio, bool muteAudio)
{
    if (source != 0)
        return;
    LiveViewMovieRecordingStartCommand::Settings settings;
    settings.moviePath = path;
    settings.codec = LiveViewMovieRecordingStartCommand::codecFromPreference(codec);
    settings.resizeRatio = resizeRatio;
    settings.muteAudio = muteAudio;
    // The counts describe the recording asked for last: an earlier recording's must not pass for
    // this one's while its thread is still starting.
    setMovieRecordingDuration(0);
    setMovieRecordingNumOfDroppedFrames(0);
    setMovieRecordingTotalNumOfFrames(0);
    postCommand(std::make_shared<LiveViewMovieRecordingStartCommand>(shared_from_this(), settings, isLiveViewModeActive()));
}

void CameraModel::stopMovieRecording()
{
    if (!isMovieRecordingInProgress())
        return;
    // Not through the queue: a stop must reach the recording even while the queue is busy or
    // the session is gone.
    LiveViewMovieRecordingStartCommand::setLiveViewMovieCaptureThread(nullptr);
}

void CameraModel::handleMovieRecordingNotification(const Notification &notification)
{
    // Each model shows its own camera's recording.
    if (notification.sender != this)
        return;
    const QVariantMap &info = notification.userInfo;
    if (notification.name == MovieRecordingDidStartNotificationName) {
        setMovieRecordingDuration(0);
        setMovieRecordingNumOfDroppedFrames(0);
        setMovieRecordingTotalNumOfFrames(0);
        setIsMovieRecordingInProgress(true);
    } else if (notification.name == MovieRecordingProgressNotificationName) {
        const QSizeF size = info.value(MovieRecordingProgressMovieSizeKey).toSizeF();
        setMovieRecordingDuration(info.value(MovieRecordingProgressMovieDurationKey).toDouble());
        setMovieRecordingWidth(float(size.width()));
        setMovieRecordingHeight(float(size.height()));
        setMovieRecordingNumOfDroppedFrames(info.value(MovieRecordingProgressFramesDroppedKey).toLongLong());
        setMovieRecordingTotalNumOfFrames(info.value(MovieRecordingProgressFramesTotalKey).toLongLong());
    } else if (notification.name == MovieRecordingDidFinishNotificationName) {
        // The live-view state resumes the regular frame loop when this turns false.
        setIsMovieRecordingInProgress(false);
        const QString path = info.value(MovieRecordingFilePathKey).toString();
        if (!path.isEmpty())
            NotificationCenter::defaultCenter().post(CameraModelMovieRecordingCompletedNotificationString, this,
                                                     {{CameraModelMovieRecordingCompletedNotificationFileNameString, path},
                                                      {MovieRecordingWithoutSoundKey, info.value(MovieRecordingWithoutSoundKey)}});
    }
}
