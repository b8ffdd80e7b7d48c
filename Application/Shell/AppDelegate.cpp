#include "AppDelegate.h"

#include "ActiveCameraPropertyObserver.h"
#include "AppPaths.h"
#include "AnalyticsLog.h"
#include "AppearancePalette.h"
#include "ApplicationMenu.h"
#include "AuxWindowController.h"
#include "CameraBackendChoice.h"
#include "CameraCollection.h"
#include "CameraSettingsViewController.h"
#include "CameraModel.h"
#include "CenterPanelViewController.h"
#include "CommandProcessor.h"
#include "CaptureActions.h"
#include "CustomLogger.h"
#include "ImageBrowserViewController.h"
#include "ImageDownloadRequestHandler.h"
#include "ImageModel.h"
#include "ImagePreviewViewController.h"
#include "IntervalRunJournal.h"
#include "LibraryContentModel.h"
#include "LeftPanelViewController.h"
#include "LibraryViewController.h"
#include "LibraryFileObject.h"
#include "LiveViewMenuActions.h"
#include "LiveViewMovieSettingsViewController.h"
#include "Localization.h"
#include "LogWindowController.h"
#include "MainThread.h"
#include "MainWindowController.h"
#include "MovieModel.h"
#include "MoviePreviewViewController.h"
#include "NightModeModel.h"
#include "NotificationCenter.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "PreferencesWindowController.h"
#include "RatingWriteQueue.h"
#include "PictureReviewPanels.h"
#include "PreviewViewController.h"
#include "ShootingSequences.h"
#include "SleepGuard.h"
#include "SleepWakeMonitor.h"
#include "TasksViewController.h"
#include "TemporaryDownloadRecovery.h"
#include "TimeSource.h"
#include "QuitTransferWait.h"
#include "TransferJournal.h"
#include "UnixSignalNotifier.h"
#include "UsageAnalytics.h"
#include "WidgetDialogPresenter.h"
#include "XRandrGammaFacility.h"
#include "ValueTables/CameraValueTransformers.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QDebug>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include <csignal>

namespace {
AppDelegate *theAppDelegate = nullptr;

// How long quitting waits for the camera's queued work (a transfer in progress among it).
constexpr double QuitCameraWorkTimeoutSeconds = 30.0;
// How long quitting waits for the pictures of shots already fired; what is not placed by then
// stays in the transfer journal for the next start.
constexpr double QuitPicturesTimeoutSeconds = 60.0;
// How long quitting waits for star ratings still to be written into their files (exiftool runs
// one write per file at a time, each taking up to seconds on a busy computer).
constexpr int QuitRatingsTimeoutMilliseconds = 60000;

// Where usage events are sent; nothing leaves the computer while it is empty.
const QString UsageAnalyticsUploadAddressPreferenceKey = QStringLiteral("UsageAnalyticsUploadAddress");
} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : AppDelegate(Options(), parent)
{
}

AppDelegate::AppDelegate(Options options, QObject *parent)
    : QObject(parent)
    , m_preferences(PreferenceStore::standard())
    , m_showMainWindow(options.showMainWindow)
    , m_feedbackAddress(options.feedbackAddress)
{
    theAppDelegate = this;
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    PreferenceDefaults::registerDefaults(m_preferences);
    registerCameraValueTransformers();

    if (options.dialogs) {
        m_dialogs = options.dialogs;
    } else {
        m_ownedDialogs = std::make_unique<WidgetDialogPresenter>();
        m_dialogs = m_ownedDialogs.get();
    }
    m_analytics = new AnalyticsLog(options.analyticsFilePath.isEmpty() ? AnalyticsLog::defaultFilePath()
                                                                       : options.analyticsFilePath, this);
    m_analytics->setUploadAddress(QUrl(m_preferences.stringValue(UsageAnalyticsUploadAddressPreferenceKey)));
    m_analytics->install();

    // The application's look, before any window takes its colours.
    m_preferences.observe(AppearancePreferenceKey, this,
                          [](const QVariant &appearance) { AppearancePalette::apply(appearance.toInt()); }, true);

    // The models, then the window that shows them.
    m_cameraCollection = new CameraCollection(this);
    m_libraryContentModel = new LibraryContentModel(this);
    m_imageModel = new ImageModel(this);
    m_movieModel = new MovieModel(this);
    m_mainWindowController = std::make_unique<MainWindowController>(m_dialogs);
    m_leftPanel = new LeftPanelViewController(m_cameraCollection, m_preferences);
    auto *libraryView = new LibraryViewController(m_libraryContentModel, m_preferences);
    m_leftPanel->setLibraryView(libraryView);
    m_tasks = new TasksViewController(m_cameraCollection, m_preferences);
    m_leftPanel->setTasksView(m_tasks);
    m_mainWindowController->setPaneView(MainWindowController::LeftPanel, m_leftPanel);
    connect(m_mainWindowController.get(), &MainWindowController::showLibraryFileObject, libraryView,
            &LibraryViewController::showLibraryFilePath);
    // The movie pane of the camera settings records into the library and shows the finished movie.
    auto *moviePane = new LiveViewMovieSettingsViewController(m_cameraCollection, m_preferences, [library = m_libraryContentModel] {
        return library->generateNextImagePathWithoutExtension();
    });
    m_leftPanel->cameraSettingsViewController()->setLiveViewMovieSettingsView(moviePane);
    connect(moviePane, &LiveViewMovieSettingsViewController::showLibraryFile, m_mainWindowController.get(),
            &MainWindowController::showLibraryFileObject);
    connect(moviePane, &LiveViewMovieSettingsViewController::errorOccurred, m_mainWindowController.get(),
            &MainWindowController::presentError);
    connect(moviePane, &LiveViewMovieSettingsViewController::noticeOccurred, m_mainWindowController.get(),
            &MainWindowController::showPassingNotice);
    NotificationCenter::defaultCenter().addObserver(LibraryContentModelFileAddedNotificationString, nullptr,
                                                    [moviePane](const Notification &notification) {
        if (auto *file = notification.userInfo.value(LibraryContentModelFileKeyString).value<LibraryFileObject *>())
            moviePane->handleLibraryFileAdded(file->systemPath());
    }, moviePane);
    m_pictureReview = new PictureReviewPanels(m_imageModel, m_preferences, m_mainWindowController.get(), this);
    m_pictureReview->followLiveView(m_cameraCollection);
    // The browser's selection is the picture under review.
    m_imageBrowserViewController = new ImageBrowserViewController(m_imageModel, m_preferences);
    m_mainWindowController->setPaneView(MainWindowController::Browser, m_imageBrowserViewController);
    connect(m_imageBrowserViewController, &ImageBrowserViewController::errorOccurred, m_mainWindowController.get(),
            &MainWindowController::presentError);
    // A movie chosen in the browser is reviewed in the preview's movie panel.
    m_imageBrowserViewController->setMovieModel(m_movieModel);
    connect(m_movieModel, &MovieModel::errorOccurred, m_mainWindowController.get(), &MainWindowController::presentError);
    // The browser shows the folders selected in the outline; a downloaded picture, once listed,
    // is selected after the outline has selected its folder.
    connect(libraryView, &LibraryViewController::selectedFoldersChanged, m_imageBrowserViewController,
            &ImageBrowserViewController::setFolders);
    m_imageBrowserViewController->setFolders(libraryView->selectedFolders());
    connect(m_mainWindowController.get(), &MainWindowController::showLibraryFileObject, m_imageBrowserViewController,
            &ImageBrowserViewController::selectFilePath);
    // The status bar counts the shown and the selected files.
    connect(m_imageBrowserViewController, &ImageBrowserViewController::filesChanged, m_mainWindowController.get(), [this] {
        const auto constList = [](const QList<LibraryFileObject *> &files) {
            return QList<const LibraryFileObject *>(files.cbegin(), files.cend());
        };
        m_mainWindowController->setBrowserFiles(constList(m_imageBrowserViewController->shownFiles()),
                                                constList(m_imageBrowserViewController->selectedFiles()));
    });
    auto *preview = new PreviewViewController(m_pictureReview->imagePreviewViewController(), m_imageModel,
                                              m_cameraCollection);
    preview->setMoviePreview(new MoviePreviewViewController(m_movieModel));
    connect(m_movieModel, &MovieModel::filePathChanged, preview, &PreviewViewController::setMovieFilePath);
    auto *centerPanel = new CenterPanelViewController(preview, m_cameraCollection, m_preferences);
    m_mainWindowController->setPreviewView(centerPanel);
    // The second screen's window: its own picture and live view.
    m_auxWindowController = std::make_unique<AuxWindowController>(m_imageModel, m_cameraCollection, m_preferences);
    LiveViewMenuActions::install(m_mainWindowController->menu(), m_cameraCollection, centerPanel, m_preferences, this);
    // The preferences window.
    m_preferencesWindowController = std::make_unique<PreferencesWindowController>(m_libraryContentModel, m_preferences);
    m_preferencesWindowController->setMainWindow(m_mainWindowController.get());
    connect(libraryView, &LibraryViewController::customizeNamingRequested, this,
            [this] { m_preferencesWindowController->showPage(PreferencesWindowController::FilesAndFoldersPageIndex); });
    connectMenu();
    makeNightModeModel(options);
    m_preferencesWindowController->setNightModeModel(m_nightModeModel.get());

    const QDBusConnection systemBus = options.systemBus.value_or(QDBusConnection::systemBus());
    const QDBusConnection sessionBus = options.sessionBus.value_or(QDBusConnection::sessionBus());
    m_sleepGuard = new SleepGuard(systemBus, sessionBus, this);
    m_sleepWakeMonitor = new SleepWakeMonitor(systemBus, this);

    // Preferences the application follows.
    m_preferences.observe(IsAuxWindowVisiblePreferenceKey, this,
                          [this](const QVariant &) { observeValueForContext(AuxWindowVisibleStateChangeContext); }, true);
    m_preferences.observe(ImageShootingDestinationPreferenceKey, this,
                          [this](const QVariant &) { observeValueForContext(ImageDownloadDestinationChangeContext); }, true);
    // The library follows its folder, naming templates and counter settings.
    m_libraryContentModel->bindToPreferences(m_preferences);

    subscribeToNotifications();

    // Pictures the library could not take go in when it changes.
    connect(m_libraryContentModel, &LibraryContentModel::libraryPathChanged, m_imageDownloadRequestHandler,
            &ImageDownloadRequestHandler::placeKeptPictures);

    // Key paths through the active camera: they follow the camera as it changes.
    new ActiveCameraPropertyObserver(m_cameraCollection, "isSessionOpened", this,
                                     [this](const QVariant &) { observeValueForContext(ActiveCameraChangeContext); });
    for (const char *flag : {"isBulbCaptureInProgress", "isIntervalShootingInProgress",
                             "isExposureBracketingShootingInProgress", "isFocusBracketingShootingInProgress"})
        new ActiveCameraPropertyObserver(m_cameraCollection, flag, this,
                                         [this](const QVariant &) { observeValueForContext(PreventComputerFromSleepContext); });
    // No extra shutter presses while an interval run owns the shutter.
    new ActiveCameraPropertyObserver(m_cameraCollection, "isIntervalShootingInProgress", this,
                                     [this](const QVariant &) { updateCaptureAvailability(); });
    new ActiveCameraPropertyObserver(m_cameraCollection, "cameraName", this, [this](const QVariant &name) {
        m_mainWindowController->setActiveCameraName(name.toString());
        m_auxWindowController->setActiveCameraName(name.toString());
    }, true);
    observeValueForContext(ActiveCameraChangeContext);
    observeValueForContext(PreventComputerFromSleepContext);

    connect(m_sleepWakeMonitor, &SleepWakeMonitor::computerWillSleep, this, &AppDelegate::computerWillSleep);
    connect(m_sleepWakeMonitor, &SleepWakeMonitor::computerDidWake, this, &AppDelegate::computerDidWake);
    m_sleepWakeMonitor->start();

    // Closing the main window quits, through the same path as the Quit command (the
    // auxiliary window only hides).
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window, the About box and the desktop entry show the application's icon.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/korvelle.svg")));
    connect(m_mainWindowController.get(), &MainWindowController::windowClosed, this, &AppDelegate::terminate);
    m_mainWindowController->setCloseGuard([this] { return confirmQuitDuringRun(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    // Logout (SIGTERM), Ctrl+C and a closed terminal quit as the Quit command does.
    connect(new UnixSignalNotifier({SIGTERM, SIGINT, SIGHUP}, this), &UnixSignalNotifier::received, this, [this](int number) {
        qInfo() << "Quitting on signal" << number;
        m_quitBySignal = true;
        terminate();
    });
    // Stored usage events go out (when an upload address is configured) whenever the user
    // comes back to the application or leaves it.
    connect(qApp, &QGuiApplication::applicationStateChanged, m_analytics, [this](Qt::ApplicationState state) {
        if (m_launched && (state == Qt::ApplicationActive || state == Qt::ApplicationInactive))
            m_analytics->upload();
    });
}

void AppDelegate::makeNightModeModel(const Options &options)
{
    auto facility = options.displayGammaFacility ? options.displayGammaFacility()
                                                 : std::make_unique<XRandrGammaFacility>();
    m_nightModeModel = std::make_unique<NightModeModel>(std::move(facility), AppPaths::stateDirectory());
    m_nightModeModel->bindToPreferences(m_preferences);
    MainWindowController *window = m_mainWindowController.get();
    window->setNightModeModel(m_nightModeModel.get());
    // Why night mode cannot dim the screens is said when the user asks for it, and whenever a
    // change of the screens fails.
    connect(m_nightModeModel.get(), &NightModeModel::statusChanged, window, [window](const QString &status) {
        if (!status.isEmpty())
            window->showCameraError(status);
    });
    m_preferences.observe(IsNightModeActivePreferenceKey, m_nightModeModel.get(), [this, window](const QVariant &active) {
        if (active.toBool() && !m_nightModeModel->statusText().isEmpty())
            window->showCameraError(m_nightModeModel->statusText());
    });
    // Coming back to the application rewrites the screens, in case another program changed them.
    connect(qApp, &QGuiApplication::applicationStateChanged, m_nightModeModel.get(), [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_nightModeModel->refreshScreens();
    });
}

AppDelegate::~AppDelegate()
{
    applicationWillTerminate();
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
    m_preferencesWindowController.reset();
    m_auxWindowController.reset();
    m_mainWindowController.reset();
    if (theAppDelegate == this)
        theAppDelegate = nullptr;
}

AppDelegate *AppDelegate::instance()
{
    return theAppDelegate;
}

CameraModel *AppDelegate::activeCamera() const
{
    return m_cameraCollection ? m_cameraCollection->activeCamera().get() : nullptr;
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;
    m_libraryContentModel->setIsReloadingEnabled(true);
    replayTransferJournals();
    const QString unreadableRun = IntervalRunJournal::setAsideUnreadableRun();
    if (!unreadableRun.isEmpty()) {
        const QString text = LocalizedString("Unreadable interval run status").arg(QDir::toNativeSeparators(unreadableRun));
        qWarning("%s", qPrintable(text));
        m_mainWindowController->showCameraError(text);
    } else if (IntervalRunJournal::hasUnfinishedRun()) {
        m_mainWindowController->showPassingNotice(LocalizedString("Unfinished interval run status"));
    }
    m_cameraCollection->start();
    if (m_showMainWindow)
        m_mainWindowController->show();
    m_analytics->startSession();
    logAnalyticsEvent(QStringLiteral("Application started"));
}

void AppDelegate::subscribeToNotifications()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(CameraModelErrorNotificationString, nullptr,
                       [this](const Notification &notification) { handleCameraModelError(notification); }, this);

    MainWindowController *window = m_mainWindowController.get();
    center.addObserver(CameraCollectionErrorNotificationString, nullptr, [window](const Notification &notification) {
        window->presentError(notification.userInfo.value(CameraCollectionErrorNotificationDictionaryKeyString).value<Error>());
    }, window);
    center.addObserver(CameraModelImageDownloadingProgressNotificationString, nullptr, [window](const Notification &notification) {
        window->handleDownloadProgress(
            notification.userInfo.value(CameraModelImageDownloadingProgressNotificationFileNameString).toString(),
            notification.userInfo.value(CameraModelImageDownloadingProgressNotificationPercentCompletedString).toInt());
    }, window);
    // A placed picture goes under review at once; the window selects it once the library lists it.
    center.addObserver(CameraModelImageDownloadingCompletedNotificationString, nullptr, [this, window](const Notification &notification) {
        const QString path = notification.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString();
        window->handleDownloadCompleted(path);
        m_imageBrowserViewController->showPlacedFile(path);
    }, window);
    center.addObserver(LibraryContentModelFileAddedNotificationString, nullptr, [window](const Notification &notification) {
        if (auto *file = notification.userInfo.value(LibraryContentModelFileKeyString).value<LibraryFileObject *>())
            window->handleLibraryFileAdded(file->systemPath());
    }, window);
    // A picture that cannot be read is told in the status line (the preview says it too): a
    // folder of broken files, or one rewritten again and again, asks the user nothing.
    center.addObserver(ImageModelErrorNotificationString, nullptr, [window](const Notification &notification) {
        window->showPassingNotice(
            notification.userInfo.value(ImageModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription());
    }, window);
    // Ratings that cannot be written, and the record of pictures in transfer that cannot be
    // written (a crash would now lose track of them).
    const auto presentErrorsOf = [&center, window](const QString &name, const QString &key) {
        center.addObserver(name, nullptr, [window, key](const Notification &notification) {
            window->presentError(notification.userInfo.value(key).value<Error>());
        }, window);
    };
    presentErrorsOf(MetaDataErrorNotificationString, MetaDataErrorNotificationDictionaryKeyString);
    presentErrorsOf(TransferJournalWriteFailedNotificationString, TransferJournalWriteFailedNotificationErrorKeyString);
    // Folders the library cannot create (the download's target folder among them).
    connect(m_libraryContentModel, &LibraryContentModel::errorOccurred, window, &MainWindowController::presentError);

    // The camera's offers of new pictures.
    m_imageDownloadRequestHandler = new ImageDownloadRequestHandler(m_cameraCollection, m_libraryContentModel, this);
    m_imageDownloadRequestHandler->subscribe();
    connect(m_imageDownloadRequestHandler, &ImageDownloadRequestHandler::errorOccurred, window,
            &MainWindowController::presentError);
    connect(m_imageDownloadRequestHandler, &ImageDownloadRequestHandler::keptPicturePlaced, window, [window](const QString &path) {
        window->showPassingNotice(LocalizedString("Kept Picture Placed Status").arg(path));
    });
    connect(m_imageDownloadRequestHandler, &ImageDownloadRequestHandler::errorOccurred, window,
            &MainWindowController::handleDownloadEnded);
    center.addObserver(CameraModelImageDownloadingCancelNotificationString, nullptr,
                       [window](const Notification &) { window->handleDownloadEnded(); }, window);
}

void AppDelegate::connectMenu()
{
    ApplicationMenu *menu = m_mainWindowController->menu();
    connect(menu->captureAction, &QAction::triggered, this, &AppDelegate::handleCaptureMenuItemPressed);
    connect(menu->quitAction, &QAction::triggered, this, &AppDelegate::terminate);
    connect(menu->aboutAction, &QAction::triggered, this, &AppDelegate::showAboutDialog);
    connect(menu->visitWebSiteAction, &QAction::triggered, this, &AppDelegate::visitWebSiteMenuItemHandler);
    connect(menu->showLogFileAction, &QAction::triggered, this, &AppDelegate::showLogFile);
    connect(menu->preferencesAction, &QAction::triggered, this,
            [this] { m_preferencesWindowController->showPage(PreferencesWindowController::GeneralPageIndex); });
}

void AppDelegate::observeValueForContext(ObservationContext context)
{
    switch (context) {
    case AuxWindowVisibleStateChangeContext:
        m_auxWindowController->setWindowShown(m_preferences.boolValue(IsAuxWindowVisiblePreferenceKey));
        break;
    case ImageDownloadDestinationChangeContext:
        writeSaveTargetToActiveCamera();
        break;
    case ActiveCameraChangeContext:
        if (CameraModel *camera = activeCamera(); camera && camera->isSessionOpened()) {
            writeSaveTargetToActiveCamera();
            // Asked once the event loop is back: a question must not run inside this observer.
            QTimer::singleShot(0, this, &AppDelegate::offerUnfinishedRun);
        }
        updateCaptureAvailability();
        break;
    case PreventComputerFromSleepContext: {
        CameraModel *camera = activeCamera();
        if (!camera)
            enableSleepMode();
        else if (camera->isBulbCaptureInProgress())
            disableSleepMode(LocalizedString("Korvelle: Bulb capture in progress"));
        else if (camera->isIntervalShootingInProgress())
            disableSleepMode(LocalizedString("Korvelle: Interval shooting in progress"));
        else if (camera->isExposureBracketingShootingInProgress())
            disableSleepMode(LocalizedString("Korvelle: Exposure bracketing shooting in progress"));
        else if (camera->isFocusBracketingShootingInProgress())
            disableSleepMode(LocalizedString("Korvelle: Focus bracketing shooting in progress"));
        else
            enableSleepMode();
        break;
    }
    }
}

void AppDelegate::writeSaveTargetToActiveCamera()
{
    if (CameraModel *camera = activeCamera())
        camera->setImageDownloadDestination(int(m_preferences.integerValue(ImageShootingDestinationPreferenceKey)));
}

void AppDelegate::updateCaptureAvailability()
{
    // Without an open session a press could never reach a camera.
    CameraModel *camera = activeCamera();
    const bool open = camera && camera->isSessionOpened();
    // A press between a run's shots would make the camera busy at a shot's date (a late or
    // failed frame), and in bulb mode it would open the shutter the run is timing.
    const bool running = open && camera->isIntervalShootingInProgress();
    m_mainWindowController->menu()->captureAction->setEnabled(open && !running);
    const QString port = CameraBackendChoice::namedPort();
    m_mainWindowController->showStatusMessage(running        ? LocalizedString("Capture off during interval run status")
                                              : open         ? QString()
                                              : port.isEmpty() ? LocalizedString("Capture needs a camera status")
                                                               : LocalizedString("Capture needs the camera at a port status").arg(port));
}

void AppDelegate::handleCameraModelError(const Notification &notification)
{
    const Error error = notification.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>();
    if (error.isNull())
        return;
    m_mainWindowController->handleDownloadEnded();
    // Camera-library errors (a refused setting, a failed shutter press or transfer) are shown
    // in the status bar, where the user looks while shooting.
    if (error.isCanonSDKError())
        m_mainWindowController->showCameraError(LocalizedString("Camera error status format").arg(error.localizedDescription()));
    else
        m_dialogs->showAlert(error);
}

void AppDelegate::logAnalyticsEvent(const QString &event, const QVariantMap &attributes)
{
    UsageAnalytics::logAnalyticsEvent(event, attributes);
}

QString AppDelegate::applicationSupportDirectoryURL()
{
    return AppPaths::applicationSupportDirectory();
}

void AppDelegate::disableSleepMode(const QString &reason)
{
    m_sleepGuard->disableSleepMode(reason);
}

void AppDelegate::enableSleepMode()
{
    m_sleepGuard->enableSleepMode();
}

void AppDelegate::computerWillSleep()
{
    qInfo() << "The computer is going to sleep: closing the camera";
    // A run is ended with its shutter closed, and kept for a resume after the wake.
    ShootingSequences::tearDown(ShootingSequences::Reason::Sleep, activeCamera());
    m_cameraCollection->stop();
}

void AppDelegate::computerDidWake()
{
    if (m_terminating)
        return;
    qInfo() << "The computer woke up: looking for the camera again";
    m_cameraCollection->start();
}

void AppDelegate::handleCaptureMenuItemPressed()
{
    if (m_terminating)
        return;   // no new shots while quitting
    if (CameraModel *camera = activeCamera(); camera && camera->isIntervalShootingInProgress())
        return;   // the run owns the shutter (the command is off meanwhile)
    CaptureActions::handleCaptureMenuItemPressed(activeCamera(), m_preferences);
}

void AppDelegate::showAboutDialog()
{
    m_dialogs->showAbout(m_mainWindowController.get());
}

void AppDelegate::visitWebSiteMenuItemHandler()
{
    m_dialogs->openUrl(QUrl(LocalizedString("Home url")));
    logAnalyticsEvent(QStringLiteral("Visit website menu item pressed"));
}

void AppDelegate::showLogFile()
{
    const QString path = CustomLogger::defaultLogFilePath();
    const QString previousPath = CustomLogger::previousLogFilePath(path);
    if (path.isEmpty() || (!QFileInfo::exists(path) && !QFileInfo::exists(previousPath))) {
        m_mainWindowController->showStatusMessage(LocalizedString("No log file status"));
        return;
    }
    if (!m_logWindow) {
        m_logWindow = new LogWindowController(path, previousPath, m_mainWindowController.get());
        connect(m_logWindow, &LogWindowController::openExternallyRequested, this, [this](const QString &file) {
            if (!m_dialogs->openUrl(QUrl::fromLocalFile(file)))
                m_mainWindowController->showPassingNotice(LocalizedString("Log not opened status").arg(file));
        });
    }
    m_logWindow->show();
    m_logWindow->raise();
    m_logWindow->activateWindow();
}

void AppDelegate::terminate()
{
    if (m_terminating || !confirmQuitDuringRun())
        return;
    m_terminating = true;
    // Nobody is there to answer a question at logout.
    if (!m_quitBySignal)
        applicationShouldTerminate();
    // The run's last shot is finished (its shutter closed) before the pictures are waited for;
    // the run stays in its journal, for the next start to offer.
    ShootingSequences::tearDown(ShootingSequences::Reason::Quit);
    waitForPicturesInTransfer();
    waitForRatingWrites();
    applicationWillTerminate();
    QCoreApplication::quit();
}

bool AppDelegate::isRealFeedbackAddress(const QUrl &address)
{
    static const QStringList reservedEndings{QStringLiteral("example"), QStringLiteral("example.com"),
                                             QStringLiteral("example.net"), QStringLiteral("example.org"),
                                             QStringLiteral("invalid"), QStringLiteral("test"), QStringLiteral("localhost")};
    const QString host = address.host().toLower();
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
        || host.isEmpty())
        return false;
    return std::none_of(reservedEndings.begin(), reservedEndings.end(), [&host](const QString &ending) {
        return host == ending || host.endsWith(QLatin1Char('.') + ending);
    });
}

void AppDelegate::applicationShouldTerminate()
{
    // Asked once per version (the key carries it), and only with somewhere to send the answer.
    const QUrl address(m_feedbackAddress.isEmpty() ? LocalizedString("Feedback url") : m_feedbackAddress);
    if (!m_preferences.boolValue(AskAboutFeedbackPreferenceKey) || !isRealFeedbackAddress(address))
        return;
    m_preferences.setValue(AskAboutFeedbackPreferenceKey, false);
    if (m_dialogs->askAboutFeedback(m_mainWindowController.get()))
        m_dialogs->openUrl(address);
}

void AppDelegate::applicationWillTerminate()
{
    if (m_cleanedUp)
        return;
    m_cleanedUp = true;
    m_sleepGuard->enableSleepMode();
    // From here on no worker waits for the main thread, so the camera's threads can be joined.
    MainThread::beginShutdown();
    // An interval run ends with its shutter closed and stays in its journal for the next start
    // (the manual bulb exposure is ended below, keeping its picture).
    ShootingSequences::tearDown(ShootingSequences::Reason::Quit);
    finishQueuedCameraWork();
    m_cameraCollection->stop();
    // Nothing writes into the temporary folder any more.
    removeTemporaryDownloadFolder();
    // The screens get their own colour tables back.
    m_mainWindowController->setNightModeModel(nullptr);
    m_nightModeModel.reset();
    m_analytics->closeSession();
}

void AppDelegate::finishQueuedCameraWork()
{
    // Transfers already queued or running finish first, so that their pictures are in the
    // library (or at least in the temporary folder) before that folder is cleaned up. None of
    // them can wait for this thread any more, so the wait ends; it is bounded all the same.
    CameraModel *camera = activeCamera();
    CommandProcessor *processor = camera ? camera->commandProcessor() : nullptr;
    if (!processor || !processor->isStarted() || processor->isFinished())
        return;
    const QDeadlineTimer deadline(TimeSource::realMilliseconds(QuitCameraWorkTimeoutSeconds));
    while (processor->queuedCommandCount() > 0 && !deadline.hasExpired())
        TimeSource::sleep(0.05);
    processor->stop();
    while (!processor->isFinished() && !deadline.hasExpired())
        TimeSource::sleep(0.05);
    if (!processor->isFinished())
        qWarning() << "The camera's work did not finish in time; quitting anyway";
}

void AppDelegate::removeTemporaryDownloadFolder()
{
    // Pictures not yet placed stay with the transfer journal for the next start.
    TemporaryDownloadRecovery::releaseCurrentArea();
}

void AppDelegate::replayTransferJournals()
{
    // Transfers that earlier runs left unfinished; the user is told once, in the status bar.
    const auto result = TemporaryDownloadRecovery::replayJournals(m_libraryContentModel->libraryPath());
    if (!result.isEmpty())
        m_mainWindowController->showPassingNotice(result.summary());
}

void AppDelegate::waitForRatingWrites()
{
    // A rating queued behind a running exiftool is written before the program ends.
    MainWindowController *window = m_mainWindowController.get();
    const bool all = RatingWriteQueue::waitForAllWrites(QuitRatingsTimeoutMilliseconds, [&](int count) {
        if (count > 0)
            window->showPassingNotice(LocalizedString("Waiting For Ratings Status").arg(count));
    });
    if (!all)
        qWarning() << "Star ratings still unwritten at quit:" << RatingWriteQueue::filesWithUnwrittenRatings() << "files";
}

void AppDelegate::waitForPicturesInTransfer()
{
    CameraModel *camera = activeCamera();
    MainWindowController *window = m_mainWindowController.get();
    QString dropped;
    if (const int presses = QuitTransferWait::dropQueuedShutterPresses(camera)) {
        dropped = LocalizedString("Quit Dropped Shots Status").arg(presses);
        window->showPassingNotice(dropped);
    }
    const bool all = QuitTransferWait::waitForPictures(camera, QuitPicturesTimeoutSeconds, [&](int count, bool endingBulbExposure) {
        const QString waiting = endingBulbExposure ? LocalizedString("Quit Ending Bulb Exposure Status")
                                                   : LocalizedString("Waiting For Pictures Status").arg(count);
        if (count > 0 || endingBulbExposure)
            window->showPassingNotice((waiting + QLatin1Char(' ') + dropped).trimmed());
    });
    if (!all)
        qWarning() << "Pictures still in transfer at quit stay in the transfer journal for the next start";
}

bool AppDelegate::confirmQuitDuringRun()
{
    // Nobody answers at logout (the run is kept for a resume instead); once agreed, the closing
    // window and the quit that follows do not ask again.
    if (m_quitBySignal || m_quitDuringRunConfirmed)
        return true;
    const CameraModel *camera = activeCamera();
    if (!camera)
        return true;
    using Work = DialogPresenter::RunningWork;
    std::optional<Work> work;
    if (camera->isIntervalShootingInProgress())
        work = Work::IntervalRun;
    else if (camera->isExposureBracketingShootingInProgress() || camera->isFocusBracketingShootingInProgress())
        work = Work::Bracketing;
    else if (camera->isMovieRecordingInProgress())
        work = Work::MovieRecording;
    if (!work)
        return true;
    if (!m_dialogs->askToQuitDuringRun(m_mainWindowController.get(), *work))
        return false;
    m_quitDuringRunConfirmed = true;
    return true;
}

void AppDelegate::offerUnfinishedRun()
{
    const std::shared_ptr<CameraModel> camera = m_cameraCollection->activeCamera();
    if (m_terminating || m_isOfferingUnfinishedRun || !camera || !camera->isSessionOpened()
        || camera->isIntervalShootingInProgress() || ShootingSequences::isAnyRunning()
        || !IntervalRunJournal::hasUnfinishedRun())
        return;
    m_isOfferingUnfinishedRun = true;
    const bool resume = m_dialogs->askToResumeRun(m_mainWindowController.get(), IntervalRunJournal::describeUnfinishedRun());
    m_isOfferingUnfinishedRun = false;
    if (!resume) {
        IntervalRunJournal::forgetUnfinishedRun();
        return;
    }
    // Kept when it cannot start (the camera's mode no longer fits the run): offered again the
    // next time the camera connects.
    if (!IntervalRunJournal::resumeUnfinishedRun(camera))
        m_mainWindowController->showCameraError(LocalizedString("Unfinished interval run not resumed status"));
}
