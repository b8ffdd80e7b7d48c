#pragma once

#include "Error.h"
#include "LogWindowController.h"
#include "Notification.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class AnalyticsLog;
class AuxWindowController;
class CameraCollection;
class CameraModel;
class DialogPresenter;
class DisplayGammaFacility;
class ImageBrowserViewController;
class ImageDownloadRequestHandler;
class ImageModel;
class LeftPanelViewController;
class LibraryContentModel;
class MainWindowController;
class MovieModel;
class NightModeModel;
class PictureReviewPanels;
class PreferenceStore;
class PreferencesWindowController;
class QUrl;
class SleepGuard;
class SleepWakeMonitor;
class TasksViewController;

// The application object: builds the long-lived models and the main window, starts and stops
// the camera collection around launch, quit and computer sleep, keeps the computer awake while
// an automated shot runs, writes the save target to the camera, presents application-wide
// errors, answers the menu commands and records usage events. Lives on the main thread.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    // What the application object is built with; tests replace the dialogs and the buses.
    struct Options
    {
        DialogPresenter *dialogs = nullptr;          // default: message boxes
        std::optional<QDBusConnection> systemBus;    // default: DBUS_SYSTEM_BUS_ADDRESS
        std::optional<QDBusConnection> sessionBus;   // default: DBUS_SESSION_BUS_ADDRESS
        QString analyticsFilePath;                   // default: the support folder's event log
        bool showMainWindow = true;
        QString feedbackAddress;                     // default: the localized "Feedback url"
        // The displays night mode dims; default: the X server's CRTCs through XRandR.
        std::function<std::unique_ptr<DisplayGammaFacility>()> displayGammaFacility;
    };

    // Observation contexts: which observed value changed.
    enum ObservationContext {
        AuxWindowVisibleStateChangeContext,
        ImageDownloadDestinationChangeContext,
        ActiveCameraChangeContext,
        PreventComputerFromSleepContext,
    };
    Q_ENUM(ObservationContext)

    explicit AppDelegate(QObject *parent = nullptr);
    explicit AppDelegate(Options options, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The one application object (null before it is made and after it is gone).
    static AppDelegate *instance();

    // Enables library reloading, starts the camera collection, shows the main window and
    // starts the usage-event session. Called once the event loop runs.
    void applicationDidFinishLaunching();
    bool isLaunched() const { return m_launched; }

    // Quit: the question whether to end an interval run in progress (staying cancels the quit),
    // the feedback question (once), the sequences' teardown (a run stays in its journal for the
    // next start), the clean-up, then the event loop ends.
    void terminate();
    bool isTerminating() const { return m_terminating; }

    CameraCollection *cameraCollection() const { return m_cameraCollection; }
    LibraryContentModel *libraryContentModel() const { return m_libraryContentModel; }
    ImageModel *imageModel() const { return m_imageModel; }
    MovieModel *movieModel() const { return m_movieModel; }
    MainWindowController *mainWindowController() const { return m_mainWindowController.get(); }
    ImageBrowserViewController *imageBrowserViewController() const { return m_imageBrowserViewController; }
    // Shown while "IsAuxWindowVisible" is true.
    AuxWindowController *auxWindowController() const { return m_auxWindowController.get(); }
    LeftPanelViewController *leftPanelViewController() const { return m_leftPanel; }
    TasksViewController *tasksViewController() const { return m_tasks; }
    PictureReviewPanels *pictureReviewPanels() const { return m_pictureReview; }
    SleepGuard *sleepGuard() const { return m_sleepGuard; }
    // Follows the night-mode preferences; its statusText says why night mode cannot work here.
    // Gone once quitting has put the screens back.
    NightModeModel *nightModeModel() const { return m_nightModeModel.get(); }
    // The preferences window; the Preferences menu command opens it on its General page, the
    // library view's naming command on its Files and Folders page.
    PreferencesWindowController *preferencesWindowController() const { return m_preferencesWindowController.get(); }
    AnalyticsLog *analytics() const { return m_analytics; }
    CameraModel *activeCamera() const;

    void logAnalyticsEvent(const QString &event, const QVariantMap &attributes = {});
    static QString applicationSupportDirectoryURL();

    // Sleep guard entry points, and the computer's sleep and wake notices.
    void disableSleepMode(const QString &reason);
    void enableSleepMode();
    void computerWillSleep();
    void computerDidWake();

    // Menu actions.
    void handleCaptureMenuItemPressed();
    void showAboutDialog();
    void visitWebSiteMenuItemHandler();
    // Shows this run's log (the desktop's, or the state folder's) in the log window, which
    // follows it as it grows and can show the previous run's log or open either in an editor.
    void showLogFile();
    LogWindowController *logWindow() const { return m_logWindow; }

    // Errors of the camera model: alerts for every domain but the camera library's, whose
    // errors go to the status bar. Any of them may have ended a transfer.
    void handleCameraModelError(const Notification &notification);

    // The feedback address, when it is a real one (not an example address).
    static bool isRealFeedbackAddress(const QUrl &address);

private:
    void observeValueForContext(ObservationContext context);
    void writeSaveTargetToActiveCamera();
    void updateCaptureAvailability();
    void subscribeToNotifications();
    void connectMenu();
    void applicationShouldTerminate();
    void applicationWillTerminate();
    void finishQueuedCameraWork();
    void removeTemporaryDownloadFolder();
    void replayTransferJournals();
    void makeNightModeModel(const Options &options);
    void waitForPicturesInTransfer();
    void waitForRatingWrites();
    // True when quitting may go on: no interval run in progress, or the user agreed to end it.
    bool confirmQuitDuringRun();
    // An interval run left unfinished by an earlier process is offered for resuming once the
    // camera's session is open.
    void offerUnfinishedRun();

    PreferenceStore &m_preferences;
    std::unique_ptr<DialogPresenter> m_ownedDialogs;
    DialogPresenter *m_dialogs = nullptr;
    AnalyticsLog *m_analytics = nullptr;
    LibraryContentModel *m_libraryContentModel = nullptr;
    ImageModel *m_imageModel = nullptr;
    CameraCollection *m_cameraCollection = nullptr;
    ImageDownloadRequestHandler *m_imageDownloadRequestHandler = nullptr;
    std::unique_ptr<MainWindowController> m_mainWindowController;
    ImageBrowserViewController *m_imageBrowserViewController = nullptr;
    MovieModel *m_movieModel = nullptr;
    std::unique_ptr<AuxWindowController> m_auxWindowController;
    std::unique_ptr<NightModeModel> m_nightModeModel;
    std::unique_ptr<PreferencesWindowController> m_preferencesWindowController;
    LeftPanelViewController *m_leftPanel = nullptr;
    TasksViewController *m_tasks = nullptr;
    PictureReviewPanels *m_pictureReview = nullptr;
    QPointer<LogWindowController> m_logWindow;
    SleepGuard *m_sleepGuard = nullptr;
    SleepWakeMonitor *m_sleepWakeMonitor = nullptr;
    bool m_showMainWindow = true;
    QString m_feedbackAddress;
    bool m_launched = false;
    bool m_terminating = false;
    bool m_cleanedUp = false;
    bool m_quitBySignal = false;
    bool m_quitDuringRunConfirmed = false;
    bool m_isOfferingUnfinishedRun = false;
};

// The application object, reachable from anywhere.
inline AppDelegate *NSAppDelegate()
{
    return AppDelegate::instance();
}
