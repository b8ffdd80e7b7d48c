#pragma once

#include "CameraModelState.h"
#include "EDSDK.h"
#include "Error.h"
#include "EvfFrameRecord.h"
#include "Notification.h"

#include <QDateTime>
#include <QList>
#include <QTime>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Command;
class CommandProcessor;
struct ExposureBracketingRun;
class LiveViewFrameComparer;

extern const QString CameraModelErrorNotificationString;
extern const QString CameraModelErrorNotificationDictionaryKeyString;
extern const QString CameraModelCameraHasShutDownNotificationString;
extern const QString CameraModelImageDownloadingRequestNotificationString;
extern const QString CameraModelImageDownloadingRequestNotificationEdsDirectoryItemString;
extern const QString CameraModelImageDownloadingCancelNotificationString;
extern const QString CameraModelImageDownloadingProgressNotificationString;
extern const QString CameraModelImageDownloadingProgressNotificationFileNameString;
extern const QString CameraModelImageDownloadingProgressNotificationPercentCompletedString;
extern const QString CameraModelImageDownloadingCompletedNotificationString;
extern const QString CameraModelImageDownloadingCompletedNotificationFileNameString;
extern const QString CameraModelMovieRecordingCompletedNotificationString;
extern const QString CameraModelMovieRecordingCompletedNotificationFileNameString;

// One camera: its SDK reference, its command processor, its session, its events and its
// observable state. Lives on the main thread and is always held by a std::shared_ptr (made
// by `create`); queued commands hold it too, so it outlives every command of its own. When
// the last reference goes away on another thread, it is deleted on the main thread.
// Notifications are posted with the model (a `const CameraModel *`) as sender.
class CameraModel : public CameraModelState, public std::enable_shared_from_this<CameraModel>
{
    Q_OBJECT
    Q_PROPERTY(int imageDownloadDestination READ imageDownloadDestination WRITE setImageDownloadDestination
                   NOTIFY imageDownloadDestinationChanged)
    // Every setting has been read once since the session opened (busy reads may still follow).
    Q_PROPERTY(bool areSettingsRead READ areSettingsRead NOTIFY areSettingsReadChanged)
    // Frames of the last exposure-bracketing series that failed, and taken frames whose pictures
    // record another exposure than the planned one.
    Q_PROPERTY(int exposureBracketingShootingNumOfFailedShots READ exposureBracketingShootingNumOfFailedShots
                   NOTIFY exposureBracketingCountsChanged)
    Q_PROPERTY(int exposureBracketingNumOfMismatchedShots READ exposureBracketingNumOfMismatchedShots
                   NOTIFY exposureBracketingCountsChanged)
public:
    // The live-view AF mode that stands for manual focus; the program's own, never sent to the camera.
    static constexpr EdsInt32 ManualFocusEvfAFMode = 0x555;

    // Preference keys of the two settings kept on the computer rather than in the camera (the
    // same keys as the application's preferences; class members so the names do not clash).
    static const QString ExposureBracketingIncrementPreferenceKey; // "CameraModelExposureBracketingIncrement"
    static const QString ExposureBracketingModePreferenceKey;      // "CameraModelExposureBracketingMode"

    // Takes over the caller's reference to `camera`.
    static std::shared_ptr<CameraModel> create(EdsCameraRef camera);
    ~CameraModel() override;

    EdsCameraRef cameraReference() const { return m_cameraReference; }
    // `isLegacyCamera` for the worker threads (the property itself belongs to the main thread).
    bool usesLegacyProtocol() const { return m_usesLegacyProtocol.load(); }
    // The property ids the model handles, in the order of the first full read.
    static const QList<EdsPropertyID> &supportedPropertiesArray();
    // The folder that holds each process's staging area for pictures in transfer (created).
    static QString tempDownloadPath();

    // Session
    void startSession();
    void stopSession();
    void retriveCommonInfo();
    void setupCameraEventHandlers();
    void cameraSessionDidOpened();
    bool areSettingsRead() const { return m_areSettingsRead; }
    // Any thread may post; between sessions the command is dropped.
    void postCommand(std::shared_ptr<Command> command);
    // The processor of the running (or last) session; null between sessions. Main thread only.
    CommandProcessor *commandProcessor() const { return m_commandProcessor.get(); }
    // Counts the sessions started and stopped; a command's reports belong to the session it was made in.
    quint64 sessionGeneration() const { return m_sessionGeneration.load(); }

    // Errors
    void handleError(const Error &error);
    void notifyCommandExecutionError(const Error &error);

    // Settings that live on the computer
    void storeCameraNonHardwareSettings();
    void restoreCameraNonHardwareSettings();
    void resetModelParameters();

    // Shutdown
    void handleCameraWillShutdown();
    void handleCameraHasShutDown();

    // Properties
    void refreshPropertyValue(EdsPropertyID propertyID);
    void refreshPropertyDescription(EdsPropertyID propertyID);
    using QObject::setProperty;
    void setProperty(EdsPropertyID propertyID, EdsInt32 value);
    // The point is truncated toward zero; `whenDone` runs on the main thread after the write.
    void setProperty(EdsPropertyID propertyID, const QPointF &point, std::function<void(CameraModel *)> whenDone = {});
    void propertyChanged(const QVariantMap &record);
    void propertyDescriptionChanged(const QVariantMap &record);
    void resfreshBulbModeState();
    void refreshExposureIncrementByAvPossibleValues();
    void refreshExposureIncrementByTvPossibleValues();
    // Filled by the exposure-bracketing and live-view features.
    void refreshExposureBracketingModePossibleValues();
    void refreshExposureBracketingIncrementPossibleValues();
    void refreshLiveViewData();
    void handleBulbExposureTimeChanged(EdsUInt32 seconds);

    // Shooting
    void pressShutterButtonIsHalfPressed(bool isHalfPressed);

    // Bulb exposures. The start keeps `maximumSeconds` and queues the opening (no autofocus),
    // unless an exposure runs or is being opened; the finish queues the closing while an exposure
    // runs, once however often it is asked for. A failed closing is tried again after a pause,
    // so that a camera that keeps refusing is not asked again at once, until it succeeds or the
    // session ends; no other error ends the exposure. The handlers are called by the commands on
    // the main thread.
    void bulbCaptureImageStart(double maximumSeconds);
    void bulbCaptureImageFinish();
    void handleBulbShootingStartNotification();
    void handleBulbShootingFinishNotification();
    void handleBulbShootingStartFailure();
    void handleBulbShootingEndFailure();
    static constexpr double BulbEndRetryPauseSeconds = 1.0;

    // Interval runs (main thread). The plain forms queue a run only when the camera is not in
    // bulb mode, the bulb forms only when it is; a run is also refused (nothing queued) when no
    // session is open, the interval is below one second or not a number, or a bulb exposure is
    // not above 0. A run's count is clamped to 0 ... IntervalShootingMaximumNumOfShots (0: the
    // run starts and ends at once). Each answers whether a run was queued. The weekday forms
    // take the days (1 = Monday ... 7 = Sunday) and the window's start time.
    bool intervalShootingStart(const QDateTime &startDate, int numOfShots, double framesInterval);
    bool intervalBulbShootingStart(const QDateTime &startDate, int numOfShots, double framesInterval, double exposure);
    bool intervalShootingStart(const QList<int> &daysOfWeek, const QTime &startTime, int numOfShots,
                               double framesInterval);
    bool intervalBulbShootingStart(const QList<int> &daysOfWeek, const QTime &startTime, int numOfShots,
                                   double framesInterval, double exposure);
    // While a run is in progress: marks it as stopping and cancels it.
    void intervalShootingStop();
    void handleIntervalShootingDidStart(const Notification &notification);
    void handleIntervalShootingProgress(const Notification &notification);
    void handleIntervalShootingDidFinish(const Notification &notification);
    // Shots of a run that ends at `endDate` (truncated), and of a daily window from `startTime`
    // until `endTime` (rounded up; a window past midnight ends the next day); both clamped to
    // 0 ... IntervalShootingMaximumNumOfShots, and 0 for an interval below the minimum.
    static int intervalShootingNumOfShots(const QDateTime &startDate, const QDateTime &endDate, double framesInterval);
    static int intervalShootingNumOfShotsEachDay(const QTime &startTime, const QTime &endTime, double framesInterval);
    static constexpr double IntervalShootingMinimumFramesInterval = 1.0;
    static constexpr int IntervalShootingMaximumNumOfShots = 1000000;
    // Focus series (main thread). The start is refused (nothing changed, false) with fewer than
    // one shot, a focus-change code outside 10..15 or no session. The focus modes are saved only
    // when no series is under way, so a restart keeps the ones from before the first start; the
    // camera is set to manual focus, and the newest series puts the saved modes back when it ends.
    bool focusBracketingShootingStart(int numOfShots, EdsInt32 focusChangeCode);
    void focusBracketingShootingStop();
    void handleFocusBracketingShootingDidStart(const Notification &notification);
    void handleFocusBracketingShootingProgress(const Notification &notification);
    void handleFocusBracketingShootingDidFinish(const Notification &notification);
    // The session is open (any thread; a sequence asks before each shot).
    bool isSessionOpenForWorkers() const { return m_sessionOpenForWorkers.load(); }
    // A picture has been shot and not yet offered by the camera (any thread).
    bool isImageCaptureInProgressForWorkers() const { return m_imageCaptureInProgressForWorkers.load(); }
    // Files the camera has offered in this model's life (any thread). A press notes it before it
    // fires, so a notice of the press that comes after the shot's first file can tell.
    quint64 picturesOffered() const { return m_picturesOffered.load(); }
    // The save target, shutter-speed code and live-view AF mode as last known (any thread; -1: none).
    int imageDownloadDestinationForWorkers() const { return m_imageDownloadDestinationForWorkers.load(); }
    EdsInt32 tvForWorkers() const { return m_tvForWorkers.load(); }
    EdsInt32 evfAFModeForWorkers() const { return m_evfAFModeForWorkers.load(); }

    // Exposure bracketing (main thread). A start saves the exposure to put back only when no
    // series of this camera is going, so a series started over puts back the first start's
    // values; an empty series only cancels the running one. Only the series started last
    // counts: the notices of one it replaced are ignored. At its end the exposure is put back
    // (shutter speed, then aperture); when the camera is gone by then, the next session of a
    // camera of that name puts it back and tells the user ("ExposureBracketingNotice", which
    // also tells of pictures whose recorded exposure is not the planned one).
    int indexesInExposureArrayPerIncrementStep(int increment) const;
    QVariantList exposureBracketingValuesWithNumOfShots(int numOfShots) const;
    void exposureBracketingShootingStartWithNumOfShots(int numOfShots);
    void exposureBracketingShootingStop();
    void handleExposureBracketingShootingDidStart(const Notification &notification);
    void handleExposureBracketingShootingProgress(const Notification &notification);
    void handleExposureBracketingShootingDidFinish(const Notification &notification);
    // Cancels this camera's series, waits for it, and puts the exposure back at once (before a
    // session closes, before sleep, at quit).
    void endExposureBracketingNow();
    int exposureBracketingShootingNumOfFailedShots() const;
    int exposureBracketingNumOfMismatchedShots() const;

    // Picture download
    void handleImageDownloadingRequested(EdsDirectoryItemRef item);
    QString getDirectoryItemPath(EdsDirectoryItemRef item);
    // Records the transfer in the journal and queues it; a missing target folder is made later.
    void downloadImage(EdsDirectoryItemRef item, const QString &targetPath);
    void cancelDownloadImage(EdsDirectoryItemRef item);
    void imageDownloadingIsAboutToStart(const QString &path);
    void imageDownloadingCompletedInPercent(const QVariantMap &record);
    void imageDownloadingCompleted(const QString &path);
    int imageDownloadDestination() const { return m_imageDownloadDestination; }
    void setImageDownloadDestination(int destination);
    int numOfImageFilesForEachShot() const;
    static int ImageDownloadDestinationFromEdsValue(EdsInt32 value);
    static EdsInt32 EdsValueFromImageDownloadDestination(int destination);

    // Live view: the frame loop, focus steps, zoom and depth-of-field preview (main thread).
    // The live-view settings as last reported, readable from any thread (commands, the recorder).
    struct LiveViewSnapshot
    {
        EdsInt32 evfMode = 0;
        EdsUInt32 evfOutputDevice = 0;
        EdsInt32 evfDepthOfFieldPreview = 0;
    };
    LiveViewSnapshot liveViewSnapshot() const;
    void startLiveViewMode();
    void stopLiveViewMode();
    // A frame for the screen, from the frame loop or from the movie recorder's own fetches.
    void evfDataChanged(const EvfFrameRecord &record);
    // Ends of one fetch of the frame loop (sent by its command). A failed fetch stops live view
    // on the camera and in the model, takes the frame away and reports `error`.
    enum EvfFetchEnd { EvfFetchStopped, EvfFetchBadFrame };
    void evfFetchDidDeliver(EvfFrameRecord record);
    void evfFetchDidEnd(EvfFetchEnd end);
    void evfFetchDidFail(const Error &error);
    // A fetch of the frame loop is queued or running; no second one is posted meanwhile.
    bool isEvfFetchPending() const { return m_isEvfFetchPending; }
    // Focus-change codes 10..15: large, medium, small step closer, then small, medium, large further.
    void changeFocusInLiveViewMode(EdsInt32 focusChangeCode);
    static EdsInt32 edsEvfDriveLensFromFocusChangeDirection(EdsInt32 focusChangeCode);
    // Writes to the camera; evfZoom and evfZoomPosition follow when a frame reports them. Of
    // the zoom positions asked for while one is being written, only the latest follows it: a
    // drag asks for one per pointer event, faster than the camera takes them.
    void changeEvfZoom(int zoom);
    void changeEvfZoomPosition(const QPointF &position);
    // Stored at once, then written.
    void changeEvfDepthOfFieldPreview(int value);
    // Bad frames in a row after which live view stops with an error.
    static constexpr int MaximumConsecutiveBadEvfFrames = 5;

    // Live-view movie recording (main thread). Only source 0 (live view) is recorded; codec 2
    // is Photo-JPEG, any other H.264. The stop asks the running recording to end and finalise
    // its file; it does nothing while no recording is in progress.
    void startMovieRecording(int source, const QString &path, int codec, float resizeRatio, bool muteAudio);
    void stopMovieRecording();
    void handleMovieRecordingNotification(const Notification &notification);

signals:
    void imageDownloadDestinationChanged();
    void areSettingsReadChanged();
    void exposureBracketingCountsChanged();

protected:
    void writeSettingToCamera(EdsPropertyID propertyID, EdsInt32 value) override;

private:
    explicit CameraModel(EdsCameraRef camera);
    void subscribeToNotifications();
    void handleImageCaptureDidStart(const Notification &notification);
    void handleShootingNotification(const Notification &notification);
    void unregisterCameraEventHandlers();

    static EdsError handleObjectEvent(EdsObjectEvent event, EdsBaseRef ref, EdsVoid *context);
    static EdsError handlePropertyEvent(EdsPropertyEvent event, EdsPropertyID propertyID, EdsUInt32 param,
                                        EdsVoid *context);
    static EdsError handleStateEvent(EdsStateEvent event, EdsUInt32 data, EdsVoid *context);

    EdsCameraRef m_cameraReference = nullptr;
    std::unique_ptr<CommandProcessor> m_commandProcessor;
    // Guards the replacement of m_commandProcessor against posts from other threads.
    mutable std::mutex m_commandProcessorLock;
    std::atomic<bool> m_usesLegacyProtocol{false};
    std::atomic<bool> m_sessionOpenForWorkers{false};
    std::atomic<bool> m_imageCaptureInProgressForWorkers{false};
    std::atomic<quint64> m_picturesOffered{0};
    std::atomic<int> m_imageDownloadDestinationForWorkers{0};
    std::atomic<EdsInt32> m_tvForWorkers{-1};
    std::atomic<EdsInt32> m_evfAFModeForWorkers{-1};
    void setupWorkerMirrors();
    const void *m_intervalRunSender = nullptr; // the run whose notices the interval state shows
    void setupFocusBracketing();
    void restoreFocusModesLeftBehind();
    const void *m_focusSeriesSender = nullptr; // the newest series asked for, until it finishes
    bool m_focusSeriesStarted = false;         // its start notice has come
    std::shared_ptr<LiveViewFrameComparer> m_liveViewFrameComparer; // the frames a focus series compares
    int m_imageDownloadDestination = 0;
    std::atomic<quint64> m_sessionGeneration{0};
    // Commands posted so far, from any thread: tells whether work was queued behind a barrier.
    std::atomic<quint64> m_postedCommandCount{0};
    bool m_eventHandlersInstalled = false;
    bool m_areSettingsRead = false;
    void setupLiveViewState();
    std::atomic<EdsInt32> m_evfModeForWorkers{0};
    std::atomic<EdsUInt32> m_evfOutputDeviceForWorkers{0};
    std::atomic<EdsInt32> m_evfDepthOfFieldPreviewForWorkers{0};
    bool m_isEvfFetchPending = false;
    void postEvfZoomPositionWrite(const QPointF &position);
    bool m_isEvfZoomPositionWriteInFlight = false;
    std::optional<QPointF> m_nextEvfZoomPosition; // asked for while a write was in flight
    int m_consecutiveBadEvfFrames = 0;
    void setAreSettingsRead(bool read);
    // The camera's save target as read; a read queued before one of our writes is stale.
    void imageDownloadDestinationReported(int destination);
    int m_saveTargetWritesInFlight = 0;
    void postSettingsReadBarrier(quint64 session, int round);
    void settingsReadDidFinish(quint64 session, int round, quint64 postedThroughBarrier);
    void postBulbShootingEnd();
    quint64 m_bulbStartSession = 0;  // the session in which an opening is queued (0: none)
    bool m_bulbEndRequested = false; // a closing is queued, or waits for its pause
    bool m_bulbEndFailed = false;    // the last closing failed: the next one waits
    void setupExposureBracketing();
    void restoreBracketedExposure(bool now);
    void restorePendingExposure();
    void postExposureBracketingNotice(const QString &text, bool isFault);
    void handleExposureBracketingShotDidEnd(const Notification &notification);
    void handleExposureBracketingPictureArrived(const QString &path);
    void checkArrivedPictures();
    std::unique_ptr<ExposureBracketingRun> m_exposureBracketing;
};

Q_DECLARE_OPAQUE_POINTER(EdsBaseRef)
Q_DECLARE_METATYPE(EdsBaseRef)
