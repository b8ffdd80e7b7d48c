#include "AppDelegate.h"
#include "AppearancePalette.h"
#include "LeftPanelViewController.h"
#include "LibraryViewController.h"
#include "PreferencesWindowController.h"
#include "ToolbarPage.h"
#include "ToolbarWindow.h"
#include "ImageBrowserViewController.h"
#include "LibraryFileObject.h"
#include "AppPaths.h"
#include "ApplicationMenu.h"
#include "AuxWindowController.h"
#include "ImageMetaDataViewController.h"
#include "PictureReviewPanels.h"
#include "PreviewViewController.h"
#include "CenterPanelViewController.h"
#include "LiveViewModeViewController.h"
#include "LiveViewPreviewView.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CustomLogger.h"
#include "FakeGammaFacility.h"
#include "NightModeModel.h"
#include "ImagePreviewViewController.h"
#include "ImagesArrayController.h"
#include "LogWindowController.h"
#include "ImageModel.h"
#include "IntervalRunJournal.h"
#include "LibraryContentModel.h"
#include "MetaData.h"
#include "Localization.h"
#include "MainThread.h"
#include "MainWindowController.h"
#include "MovieModel.h"
#include "MoviePreviewViewController.h"
#include "NotificationCenter.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "PrivateBus.h"
#include "RatingWriteQueue.h"
#include "RecordingDialogs.h"
#include "CameraSettingsViewController.h"
#include "BulbExposureSettingsView.h"
#include "LeftPanelViewController.h"
#include "TasksViewController.h"
#include "ShootingSequences.h"
#include "WidgetDialogPresenter.h"
#include "Simulator/CameraSimulator.h"
#include "StatusLabelController.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolButton>

#include <csignal>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTimer>
#include <QStandardPaths>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The application object against the simulated camera: what start-up, sleep, errors and quit
// do to the camera, the library and the user.
namespace {
// The texts a window's status label shows while this lives, each once in a row.
class StatusTexts : public QObject
{
public:
    explicit StatusTexts(MainWindowController *window)
    {
        StatusLabelController *status = window->statusLabelController();
        connect(status, &StatusLabelController::textShownChanged, this, [this, status] {
            if (texts.isEmpty() || texts.last() != status->textShown())
                texts.append(status->textShown());
        });
    }
    QStringList texts;
};
} // namespace

class tst_AppDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveTargetReachesTheCamera_data();
    void saveTargetReachesTheCamera();
    void sleepStopsTheCameraAndWakeFindsItAgain();
    void shootingKeepsTheComputerAwake();
    void cameraErrorsReachTheRightPlace_data();
    void cameraErrorsReachTheRightPlace();
    void quitAsksOnceAndLeavesNoTemporaryFolder_data();
    void quitAsksOnceAndLeavesNoTemporaryFolder();
    void captureCommandStoresThePictureAndSelectsIt();
    void aMovieChosenInTheBrowserIsReviewedInThePreview();
    void aNewShotReplacesThePictureWithoutAPlaceholder_data();
    void aNewShotReplacesThePictureWithoutAPlaceholder();
    void captureCommandInBulbModeTimesTheExposure();
    void quitDuringATransferKeepsThePicture();
    void aboutBoxHasTheIconAndAPlainTitle();
    void helpMenuOpensTheLogFile();
    void liveViewFromTheMenu();
    void auxWindowFollowsItsToggle();
    void nightModeFollowsItsToggleUntilQuit();
    void nightModeSaysWhyItCannotDim();
    void preferencesOpenOnThePageOfTheirCommand();
    void appearanceIsNeutralDarkUnlessSystemIsChosen();
    void quitWithShotsQueuedKeepsEveryFiredPicture_data();
    void quitWithShotsQueuedKeepsEveryFiredPicture();
    void quitDuringABulbExposureKeepsItsPicture_data();
    void quitDuringABulbExposureKeepsItsPicture();
    void quitWritesTheRatingQueuedBehindARunningWrite();
    void quitAsksWhileARunOrRecordingIsUnderWay_data();
    void quitAsksWhileARunOrRecordingIsUnderWay();
    void intervalRunTakesTheShutterFromTheCaptureCommands();
    void unfinishedRunIsOfferedWhenTheCameraConnects_data();
    void unfinishedRunIsOfferedWhenTheCameraConnects();
    void unreadableRunIsToldAndKept();
    void quitDuringABulbIntervalRunClosesTheShutterAndKeepsTheRun();

private:
    std::unique_ptr<AppDelegate> makeDelegate(std::optional<QDBusConnection> systemBus = {},
                                              const QString &feedbackAddress = {});
    static int attachSmallCamera();
    static QStringList saveTargetWrites(int cameraId);
    static bool sessionOpened(AppDelegate &delegate);
    // JPEG files with both their start and end markers below `folder`.
    static QStringList wholePictures(const QString &folder);

    RecordingDialogs m_dialogs;
    std::shared_ptr<FakeGammaFacility::Displays> m_displays;
    QTemporaryDir m_analyticsDir;
    QTemporaryDir m_ledgerDir;
};

void tst_AppDelegate::initTestCase()
{
    Localization::install();
    TimeSource::setScale(0.05);
    QVERIFY(m_analyticsDir.isValid());
    qputenv("KORVELLE_SIMULATOR_LEDGER", QFile::encodeName(m_ledgerDir.filePath(QStringLiteral("ledger"))));
}

void tst_AppDelegate::init()
{
    m_dialogs = RecordingDialogs();
    m_displays = std::make_shared<FakeGammaFacility::Displays>();
    m_displays->tables = {FakeGammaFacility::identityTable(1, 1024), FakeGammaFacility::identityTable(2, 256)};
    CameraSimulator::instance().reset();
    PreferenceStore &preferences = PreferenceStore::standard();
    for (const QString &key : {ImageShootingDestinationPreferenceKey, AskAboutFeedbackPreferenceKey,
                               IsAuxWindowVisiblePreferenceKey, AuxWindowGeometryPreferenceKey,
                               IsNightModeActivePreferenceKey})
        preferences.removeValue(key);
}

void tst_AppDelegate::cleanup()
{
    CameraSimulator::instance().reset();
    MainThread::resetShutdown();
}

std::unique_ptr<AppDelegate> tst_AppDelegate::makeDelegate(std::optional<QDBusConnection> systemBus,
                                                           const QString &feedbackAddress)
{
    AppDelegate::Options options;
    options.feedbackAddress = feedbackAddress;
    options.dialogs = &m_dialogs;
    options.systemBus = systemBus.value_or(QDBusConnection(QStringLiteral("no-system-bus")));
    options.sessionBus = QDBusConnection(QStringLiteral("no-session-bus"));
    options.analyticsFilePath = m_analyticsDir.filePath(QStringLiteral("events.jsonl"));
    options.showMainWindow = false;
    options.displayGammaFacility = [displays = m_displays] { return std::make_unique<FakeGammaFacility>(displays); };
    return std::make_unique<AppDelegate>(options);
}

int tst_AppDelegate::attachSmallCamera()
{
    SimulatedCameraConfig config;
    config.pictureWidth = 600;
    config.pictureHeight = 400;
    config.persistState = false;
    return CameraSimulator::instance().attachCamera(config);
}

QStringList tst_AppDelegate::saveTargetWrites(int cameraId)
{
    return CameraSimulator::instance().callLog(cameraId).filter(QStringLiteral("EdsSetPropertyData(0xb,"));
}

bool tst_AppDelegate::sessionOpened(AppDelegate &delegate)
{
    CameraModel *camera = delegate.activeCamera();
    return camera && camera->isSessionOpened();
}

void tst_AppDelegate::saveTargetReachesTheCamera_data()
{
    QTest::addColumn<bool>("cameraAtLaunch");
    QTest::newRow("camera attached before launch") << true;
    QTest::newRow("camera attached after the preference changed") << false;
}

void tst_AppDelegate::saveTargetReachesTheCamera()
{
    QFETCH(bool, cameraAtLaunch);
    PreferenceStore &preferences = PreferenceStore::standard();
    // The simulated body starts with "computer only" (2); 3 can only come from the preference.
    preferences.setValue(ImageShootingDestinationPreferenceKey, 3);
    int cameraId = cameraAtLaunch ? attachSmallCamera() : -1;

    auto delegate = makeDelegate();
    // Nothing runs before launching has finished.
    QVERIFY(!delegate->libraryContentModel()->isReloadingEnabled());
    QVERIFY(!delegate->cameraCollection()->isSDKProperlyInitialized());
    QVERIFY(!delegate->activeCamera());

    delegate->applicationDidFinishLaunching();
    QVERIFY(delegate->libraryContentModel()->isReloadingEnabled());
    QVERIFY(delegate->cameraCollection()->isSDKProperlyInitialized());

    if (!cameraAtLaunch) {
        // No camera: the change is kept for the camera to come.
        preferences.setValue(ImageShootingDestinationPreferenceKey, 1);
        QVERIFY(!delegate->activeCamera());
        cameraId = attachSmallCamera();
    }
    const QString expected = QStringLiteral("EdsSetPropertyData(0xb, %1)").arg(cameraAtLaunch ? 3 : 1);
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(saveTargetWrites(cameraId).contains(expected), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(CameraSimulator::instance().propertyValue(cameraId, kEdsPropID_SaveTo), cameraAtLaunch ? 3 : 1, 10000);

    // A change while the session is open goes to the camera at once.
    preferences.setValue(ImageShootingDestinationPreferenceKey, 2);
    QTRY_COMPARE_WITH_TIMEOUT(CameraSimulator::instance().propertyValue(cameraId, kEdsPropID_SaveTo), 2, 10000);
    QVERIFY(saveTargetWrites(cameraId).contains(QStringLiteral("EdsSetPropertyData(0xb, 2)")));
}

void tst_AppDelegate::sleepStopsTheCameraAndWakeFindsItAgain()
{
    if (!PrivateBus::dbusmockAvailable())
        QSKIP("python3-dbusmock is not installed (apt-get install python3-dbusmock)");
    PrivateBus bus;
    QString why;
    if (!bus.start(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(bus.startLogind(&why), qPrintable(why));

    const int cameraId = attachSmallCamera();
    auto delegate = makeDelegate(bus.connect(QStringLiteral("system")));
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    CameraModel *before = delegate->activeCamera();

    bus.emitPrepareForSleep(true);
    QTRY_VERIFY_WITH_TIMEOUT(!delegate->cameraCollection()->isSDKProperlyInitialized(), 10000);
    QVERIFY(!before->isSessionOpened());
    QVERIFY(CameraSimulator::instance().callLog(cameraId).contains(QStringLiteral("EdsCloseSession()")));
    // The camera was closed before the sleep was let go.
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        for (const auto &inhibitor : bus.logindInhibitors())
            if (inhibitor.mode == QLatin1String("delay"))
                return false;
        return true;
    }(), 10000);

    bus.emitPrepareForSleep(false);
    QTRY_VERIFY_WITH_TIMEOUT(delegate->cameraCollection()->isSDKProperlyInitialized(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
}

void tst_AppDelegate::shootingKeepsTheComputerAwake()
{
    if (!PrivateBus::dbusmockAvailable())
        QSKIP("python3-dbusmock is not installed (apt-get install python3-dbusmock)");
    PrivateBus bus;
    QString why;
    if (!bus.start(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(bus.startLogind(&why), qPrintable(why));
    auto idleLocks = [&bus] {
        QStringList reasons;
        for (const auto &inhibitor : bus.logindInhibitors())
            if (inhibitor.what == QLatin1String("idle"))
                reasons << inhibitor.why;
        return reasons;
    };

    attachSmallCamera();
    auto delegate = makeDelegate(bus.connect(QStringLiteral("system")));
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    CameraModel *camera = delegate->activeCamera();
    QVERIFY(idleLocks().isEmpty());

    // An interval run that starts during a bulb exposure keeps the one lock with the bulb reason.
    camera->setIsBulbCaptureInProgress(true);
    camera->setIsIntervalShootingInProgress(true);
    QCOMPARE(idleLocks(), QStringList{QStringLiteral("Korvelle: Bulb capture in progress")});
    camera->setIsBulbCaptureInProgress(false);
    QCOMPARE(idleLocks(), QStringList{QStringLiteral("Korvelle: Bulb capture in progress")});
    // Released only when no shooting flag is left.
    camera->setIsIntervalShootingInProgress(false);
    QTRY_VERIFY_WITH_TIMEOUT(idleLocks().isEmpty(), 10000);
    camera->setIsFocusBracketingShootingInProgress(true);
    QCOMPARE(idleLocks(), QStringList{QStringLiteral("Korvelle: Focus bracketing shooting in progress")});
    // Quitting lets the computer sleep again.
    delegate->terminate();
    QTRY_VERIFY_WITH_TIMEOUT(idleLocks().isEmpty(), 10000);
}

void tst_AppDelegate::cameraErrorsReachTheRightPlace_data()
{
    QTest::addColumn<QString>("notification");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<int>("alerts");
    QTest::addColumn<int>("errorDialogs");
    QTest::addColumn<bool>("inStatusBar");

    QTest::newRow("program error of a camera: alert") << CameraModelErrorNotificationString << KorvelleErrorDomainName << 1 << 0 << false;
    QTest::newRow("system error of a camera: alert") << CameraModelErrorNotificationString << OSStatusErrorDomainName << 1 << 0 << false;
    QTest::newRow("camera library error: status bar") << CameraModelErrorNotificationString << CanonSDKErrorDomainName << 0 << 0 << true;
    QTest::newRow("collection error: main window") << CameraCollectionErrorNotificationString << CanonSDKErrorDomainName << 0 << 1 << false;
    QTest::newRow("unreadable picture: status bar") << ImageModelErrorNotificationString << ImageModelErrorDomainName << 0 << 0 << true;
    QTest::newRow("rating not written: main window") << MetaDataErrorNotificationString << MetaDataErrorDomainName << 0 << 1 << false;
}

void tst_AppDelegate::cameraErrorsReachTheRightPlace()
{
    QFETCH(QString, notification);
    QFETCH(QString, domain);
    QFETCH(int, alerts);
    QFETCH(int, errorDialogs);
    QFETCH(bool, inStatusBar);

    auto delegate = makeDelegate();
    MainWindowController *window = delegate->mainWindowController();
    window->handleDownloadProgress(QStringLiteral("IMG_0001.JPG"), 40); // a transfer under way
    const Error error(domain, 7, QStringLiteral("Something went wrong"));
    const QString key = notification == CameraModelErrorNotificationString ? CameraModelErrorNotificationDictionaryKeyString
                                                                           : CameraCollectionErrorNotificationDictionaryKeyString;
    NotificationCenter::defaultCenter().post(notification, nullptr, {{key, QVariant::fromValue(error)}});
    QCOMPARE(m_dialogs.alerts.size(), alerts);
    QCOMPARE(m_dialogs.errorDialogs.size(), errorDialogs);
    const QList<Error> shown = m_dialogs.alerts + m_dialogs.errorDialogs;
    if (!shown.isEmpty())
        QCOMPARE(shown.first(), error);
    QCOMPARE(window->statusLabel()->text().contains(QStringLiteral("Something went wrong")), inStatusBar);
    // A camera's error may have ended the transfer: the bar goes away, back at 0.
    const bool cameraError = notification == CameraModelErrorNotificationString;
    QCOMPARE(window->downloadProgressIndicator()->isVisibleTo(window), !cameraError);
    QCOMPARE(window->downloadProgressIndicator()->value(), cameraError ? 0 : 40);
}

void tst_AppDelegate::quitAsksOnceAndLeavesNoTemporaryFolder_data()
{
    QTest::addColumn<bool>("askAboutFeedback");
    QTest::addColumn<bool>("wantsToGiveFeedback");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("openedUrls");
    QTest::addColumn<bool>("byClosingTheWindow");
    QTest::addColumn<QString>("address"); // empty: the localized placeholder address
    const QString real = QStringLiteral("https://feedback.korvelle.net/");
    QTest::newRow("asked, declines") << true << false << 1 << 0 << false << real;
    QTest::newRow("asked, gives feedback") << true << true << 1 << 1 << false << real;
    QTest::newRow("not asked") << false << false << 0 << 0 << false << real;
    QTest::newRow("window closed, asked") << true << false << 1 << 0 << true << real;
    QTest::newRow("placeholder address: not asked") << true << true << 0 << 0 << false << QString();
}

void tst_AppDelegate::quitAsksOnceAndLeavesNoTemporaryFolder()
{
    QFETCH(bool, askAboutFeedback);
    QFETCH(bool, wantsToGiveFeedback);
    QFETCH(int, questions);
    QFETCH(int, openedUrls);
    QFETCH(bool, byClosingTheWindow);
    QFETCH(QString, address);
    PreferenceStore::standard().setValue(AskAboutFeedbackPreferenceKey, askAboutFeedback);
    m_dialogs.feedbackAnswer = wantsToGiveFeedback;

    const int cameraId = attachSmallCamera();
    auto delegate = makeDelegate({}, address);

    // A picture an earlier run left in the temporary folder is taken into the library at start.
    const QString temporaryFolder = CameraModel::tempDownloadPath();
    const QByteArray bytes = QByteArray("picture bytes that must survive: ") + QTest::currentDataTag();
    QFile leftover(QDir(temporaryFolder).filePath(QStringLiteral("IMG_%1.JPG").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write(bytes);
    leftover.close();
    const StatusTexts status(delegate->mainWindowController());
    delegate->applicationDidFinishLaunching();
    QVERIFY2(!status.texts.isEmpty() && status.texts.first().contains(QStringLiteral("Recovered pictures")),
             qPrintable(status.texts.join('|')));
    // Told beside the browser's counts, not over them.
    QVERIFY(!delegate->mainWindowController()->filesStatusLabel()->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);

    if (byClosingTheWindow) {
        // Closing the last window quits.
        MainWindowController *window = delegate->mainWindowController();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->close();
        QTRY_VERIFY(delegate->isTerminating());
    } else {
        delegate->terminate();
    }
    // The Quit command and the closing window lead to the same single quit.
    delegate->terminate();
    QCOMPARE(m_dialogs.feedbackQuestions, questions);
    QCOMPARE(m_dialogs.openedUrls.size(), openedUrls);
    if (openedUrls > 0)
        QCOMPARE(m_dialogs.openedUrls.first(), QUrl(address));
    // Asked at most once per version: the next quit does not ask again.
    QCOMPARE(PreferenceStore::standard().boolValue(AskAboutFeedbackPreferenceKey), askAboutFeedback && questions == 0);

    QVERIFY(!delegate->cameraCollection()->isSDKProperlyInitialized());
    QVERIFY(CameraSimulator::instance().callLog(cameraId).contains(QStringLiteral("EdsCloseSession()")));
    QVERIFY(!QDir(temporaryFolder).exists());
    // The leftover picture is kept, once, in the library folder.
    QStringList found;
    QDirIterator files(delegate->libraryContentModel()->libraryPath(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
            found << file.fileName();
    }
    QCOMPARE(found.size(), 1);
}

void tst_AppDelegate::aboutBoxHasTheIconAndAPlainTitle()
{
    auto delegate = makeDelegate();
    QVERIFY(!QApplication::windowIcon().pixmap(64, 64).isNull());
    QCOMPARE(WidgetDialogPresenter::aboutTitle(), QStringLiteral("About Korvelle"));
}

void tst_AppDelegate::preferencesOpenOnThePageOfTheirCommand()
{
    auto delegate = makeDelegate();
    PreferencesWindowController *preferences = delegate->preferencesWindowController();
    QVERIFY(preferences);
    QAction *menuCommand = delegate->mainWindowController()->menu()->preferencesAction;
    QVERIFY(menuCommand->isEnabled());
    QVERIFY(menuCommand->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    auto *libraryView = delegate->leftPanelViewController()->findChild<LibraryViewController *>();
    QVERIFY(libraryView);
    const struct
    {
        QAction *command;
        int page;
    } commands[] = {{menuCommand, PreferencesWindowController::GeneralPageIndex},
                    {libraryView->customizeNamingAction(), PreferencesWindowController::FilesAndFoldersPageIndex},
                    {menuCommand, PreferencesWindowController::GeneralPageIndex}};
    for (const auto &entry : commands) {
        entry.command->trigger();
        ToolbarWindow *window = preferences->window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->currentPage(), window->pages().at(entry.page));
    }
}

void tst_AppDelegate::appearanceIsNeutralDarkUnlessSystemIsChosen()
{
    PreferenceStore &store = PreferenceStore::standard();
    store.removeValue(AppearancePreferenceKey);
    auto delegate = makeDelegate();
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Highlight}) {
        const QColor color = QApplication::palette().color(role);
        QCOMPARE(color.red(), color.green());
        QCOMPARE(color.green(), color.blue());
        QVERIFY(color.value() < 128);
    }
    const QColor darkWindow = AppearancePalette::darkNeutralPalette().color(QPalette::Window);
    QCOMPARE(QApplication::palette().color(QPalette::Window), darkWindow);
    store.setValue(AppearancePreferenceKey, int(Appearance::System));
    QVERIFY(QApplication::palette().color(QPalette::Window) != darkWindow);
    store.removeValue(AppearancePreferenceKey);
    QCOMPARE(QApplication::palette().color(QPalette::Window), darkWindow);
}

void tst_AppDelegate::helpMenuOpensTheLogFile()
{
    auto delegate = makeDelegate();
    QAction *show = delegate->mainWindowController()->menu()->showLogFileAction;
    QCOMPARE(show->text(), QStringLiteral("Show Log"));
    const QString path = CustomLogger::defaultLogFilePath();
    const QString previousPath = CustomLogger::previousLogFilePath(path);
    QFile::remove(path);
    QFile::remove(previousPath);
    show->trigger();
    QVERIFY(!delegate->logWindow()); // nothing to show yet, and the status bar says so
    QVERIFY(!delegate->mainWindowController()->statusLabel()->text().isEmpty());

    for (const auto &[file, line] : {std::pair{path, "a line of this run\n"}, std::pair{previousPath, "the run before\n"}}) {
        QFile log(file);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(line);
    }
    show->trigger();
    LogWindowController *window = delegate->logWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->textView()->toPlainText(), QStringLiteral("a line of this run"));
    window->runChooser()->setCurrentIndex(1);
    QCOMPARE(window->textView()->toPlainText(), QStringLiteral("the run before"));

    // The shown log opens in the desktop's program for it; without one the user is told.
    auto *open = window->findChild<QPushButton *>(QStringLiteral("openLogExternallyButton"));
    QVERIFY(open);
    open->click();
    QCOMPARE(m_dialogs.openedUrls, QList<QUrl>{QUrl::fromLocalFile(previousPath)});
    StatusTexts texts(delegate->mainWindowController());
    m_dialogs.opensUrls = false;
    open->click();
    m_dialogs.opensUrls = true;
    QTRY_VERIFY(!texts.texts.filter(previousPath).isEmpty());
    QFile::remove(path);
    QFile::remove(previousPath);
}

void tst_AppDelegate::captureCommandStoresThePictureAndSelectsIt()
{
    QList<QPair<QString, QVariantMap>> events;
    attachSmallCamera();
    auto delegate = makeDelegate();
    // Record the events here instead of in the delegate's log.
    UsageAnalytics::setSink([&events](const QString &event, const QVariantMap &attributes) {
        events.append({event, attributes});
    });
    // Without a camera the command does nothing; it is disabled, and the status bar says why.
    MainWindowController *window = delegate->mainWindowController();
    // The preview's placeholder puts connecting a camera first.
    auto *preview = window->findChild<PreviewViewController *>(QStringLiteral("PreviewView"));
    QVERIFY(preview);
    QCOMPARE(preview->selectedPanelId(), int(PreviewViewController::PlaceholderPanel));
    QCOMPARE(PreviewViewController::labelAlpha(preview->connectCameraTextLabel()), 1.0);
    QCOMPARE(PreviewViewController::labelAlpha(preview->takePictureTextLabel()), 0.2);
    QVERIFY(preview->supportedCamerasTextView()->text().contains(QStringLiteral("EOS 5D Mark IV")));
    QVERIFY(!window->menu()->captureAction->isEnabled());
    QVERIFY(window->statusLabel()->text().contains(QStringLiteral("connect a Canon EOS camera")));
    delegate->handleCaptureMenuItemPressed();
    QVERIFY(events.isEmpty());

    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    QVERIFY(window->menu()->captureAction->isEnabled());
    QVERIFY(window->statusLabel()->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(window->cameraConnectedTitlePart(), QStringLiteral("Connected to Canon EOS 5D Mark IV"), 10000);
    // Connected: taking a picture is the next step.
    QCOMPARE(PreviewViewController::labelAlpha(preview->connectCameraTextLabel()), 0.2);
    QCOMPARE(PreviewViewController::labelAlpha(preview->takePictureDetailsTextLabel()), 1.0);
    QSignalSpy selected(window, &MainWindowController::showLibraryFileObject);
    QSignalSpy progress(window->downloadProgressIndicator(), &QProgressBar::valueChanged);

    // The settings are read once the session is open; wait for the aperture text.
    QTRY_VERIFY_WITH_TIMEOUT(delegate->activeCamera()->av().isValid() && delegate->activeCamera()->tv().isValid(), 10000);
    delegate->handleCaptureMenuItemPressed();
    QList<QPair<QString, QVariantMap>> presses;
    for (const auto &event : std::as_const(events))
        if (event.first == QLatin1String("Capture button pressed"))
            presses << event;
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0].second.value(QStringLiteral("Camera name")).toString(), QStringLiteral("Canon EOS 5D Mark IV"));
    QVERIFY(!presses[0].second.value(QStringLiteral("Av")).toString().isEmpty());
    QVERIFY(!presses[0].second.value(QStringLiteral("Tv")).toString().isEmpty());

    // The picture lands in today's folder of the library and the window selects it once listed.
    QVERIFY(selected.wait(20000));
    const QString path = selected.first().first().toString();
    QVERIFY2(path.startsWith(delegate->libraryContentModel()->libraryPath() + QStringLiteral("/Folder_")), qPrintable(path));
    QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("IMG_")), qPrintable(path));
    QVERIFY(QFileInfo(path).size() > 0);
    QCOMPARE(window->shownLibraryFilePath(), path);
    // The browser selects it alone in its folder, and the picture goes under review.
    ImageBrowserViewController *browser = delegate->imageBrowserViewController();
    QCOMPARE(browser->selectedFiles().size(), 1);
    QCOMPARE(browser->selectedFiles().first()->systemPath(), path);
    QCOMPARE(delegate->imageModel()->filePath(), path);
    // The status bar followed the transfer up to its end, then put the bar away.
    QVERIFY(progress.size() >= 2);
    QCOMPARE(progress.last().first().toInt(), 100);
    QVERIFY(!window->downloadProgressIndicator()->isVisible());
    // The picture is shown, with its shooting data beside it.
    QTRY_COMPARE_WITH_TIMEOUT(preview->selectedPanelId(), int(PreviewViewController::ImagePreviewPanel), 20000);
    ImageMetaDataViewController *metaData = delegate->pictureReviewPanels()->imageMetaDataViewController();
    QTRY_COMPARE_WITH_TIMEOUT(metaData->fieldText(ImageMetaDataViewController::CameraModel),
                              QStringLiteral("Canon EOS 5D Mark IV"), 20000);
    QCOMPARE(metaData->fieldText(ImageMetaDataViewController::Dimensions), QStringLiteral("600 × 400"));
    UsageAnalytics::setSink({});
}

// A movie of the library, chosen in the browser, is opened and shown in the preview's movie
// panel; a picture chosen next takes the preview back.
void tst_AppDelegate::aMovieChosenInTheBrowserIsReviewedInThePreview()
{
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    MainWindowController *window = delegate->mainWindowController();
    auto *preview = window->findChild<PreviewViewController *>(QStringLiteral("PreviewView"));
    QVERIFY(preview);
    const QString folder = delegate->libraryContentModel()->libraryPath() + QStringLiteral("/Movies of an earlier day");
    QVERIFY(QDir().mkpath(folder));
    const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    const QString movie = folder + QStringLiteral("/MVI_0001.MOV");
    const QString picture = folder + QStringLiteral("/IMG_0002.JPG");
    QVERIFY(QFile::copy(QFINDTESTDATA("../MovieReview/fixtures/red-blue-photojpeg.mov"), movie));
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(picture));

    ImageBrowserViewController *browser = delegate->imageBrowserViewController();
    MovieModel *movieModel = delegate->movieModel();
    // The window's own way to a file, asked again until the library lists it.
    const auto choose = [&](const QString &path) {
        emit window->showLibraryFileObject(path);
        return browser->imagesArrayController()->rowOfFilePath(path) >= 0 && !browser->selectedFiles().isEmpty()
            && browser->selectedFiles().last()->systemPath() == path;
    };
    QTRY_VERIFY_WITH_TIMEOUT(choose(movie), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(movieModel->filePath(), movie, 10000);
    QCOMPARE(delegate->imageModel()->filePath(), QString());
    QCOMPARE(preview->selectedPanelId(), int(PreviewViewController::MoviePreviewPanel));
    auto *panel = preview->findChild<MoviePreviewViewController *>(QStringLiteral("MoviePreviewView"));
    QVERIFY(panel);
    QVERIFY(panel->playButton()->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(choose(picture), 10000);
    QCOMPARE(movieModel->filePath(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(preview->selectedPanelId(), int(PreviewViewController::ImagePreviewPanel), 20000);
}

void tst_AppDelegate::aNewShotReplacesThePictureWithoutAPlaceholder_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("previousInAnotherFolder");
    QTest::newRow("JPEG after the shot before") << 0x0013FF0F << false;
    QTest::newRow("JPEG after a picture of another folder") << 0x0013FF0F << true;
    QTest::newRow("RAW + JPEG after the shot before") << 0x00640013 << false;
    QTest::newRow("RAW + JPEG after a picture of another folder") << 0x00640013 << true;
}

// The picture under review gives way to the new shot's first preview, never to an empty page,
// and each new file goes under review as soon as it is placed, not once the library lists it.
void tst_AppDelegate::aNewShotReplacesThePictureWithoutAPlaceholder()
{
    QFETCH(int, quality);
    QFETCH(bool, previousInAnotherFolder);
    const int cameraId = attachSmallCamera();
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(delegate->activeCamera()->av().isValid(), 10000);
    MainWindowController *window = delegate->mainWindowController();
    ImageBrowserViewController *browser = delegate->imageBrowserViewController();
    ImageModel *model = delegate->imageModel();
    auto *preview = window->findChild<PreviewViewController *>(QStringLiteral("PreviewView"));
    ImagePreviewViewController *picture = delegate->pictureReviewPanels()->imagePreviewViewController();
    QVERIFY(preview && picture);
    const auto pictureShown = [&](const QString &path) {
        return model->filePath() == path && !model->image().isNull() && !picture->isShowingPlaceholder()
               && preview->selectedPanelId() == PreviewViewController::ImagePreviewPanel;
    };

    // The files placed, in order (a shot is done when all of its files are), and whether each
    // was under review by the time its placement was told (the window hears of it first).
    QStringList placed;
    QList<bool> underReviewWhenPlaced;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(CameraModelImageDownloadingCompletedNotificationString, nullptr,
        [&](const Notification &notification) {
            placed.append(notification.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString());
            underReviewWhenPlaced.append(model->filePath() == placed.last());
        }, &observer);

    QString previous;
    QString earlierFolder;
    const auto removeEarlierFolder = qScopeGuard([&] {
        if (!earlierFolder.isEmpty())
            QDir(earlierFolder).removeRecursively();
    });
    if (previousInAnotherFolder) {
        // A picture of an earlier session, chosen in the outline and the browser.
        const QString folder = delegate->libraryContentModel()->libraryPath() + QStringLiteral("/Earlier session");
        QVERIFY(QDir().mkpath(folder));
        earlierFolder = folder;
        previous = folder + QStringLiteral("/IMG_0001.JPG");
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(previous));
        // The window's own way to a file (the outline selects its folder, the browser the file),
        // asked again until the library lists it.
        const auto chosen = [&] {
            emit window->showLibraryFileObject(previous);
            return browser->imagesArrayController()->rowOfFilePath(previous) >= 0 && model->filePath() == previous;
        };
        QTRY_VERIFY_WITH_TIMEOUT(chosen(), 10000);
    } else {
        delegate->handleCaptureMenuItemPressed();
        QTRY_COMPARE_WITH_TIMEOUT(placed.size(), 1, 20000);
        previous = placed.last();
    }
    QTRY_VERIFY_WITH_TIMEOUT(pictureShown(previous), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(browser->selectedFiles().size() == 1 && browser->selectedFiles().first()->systemPath() == previous, 10000);

    // Every change of the preview from here on is looked at.
    CameraSimulator::instance().setPropertyValue(cameraId, kEdsPropID_ImageQuality, quality);
    QStringList emptyPages;
    QObject watcher;
    const auto look = [&] {
        if (preview->selectedPanelId() != PreviewViewController::ImagePreviewPanel || picture->isShowingPlaceholder()
            || model->image().isNull())
            emptyPages.append(model->filePath());
    };
    connect(model, &ImageModel::filePathChanged, &watcher, look);
    connect(model, &ImageModel::imageChanged, &watcher, look);
    connect(preview, &PreviewViewController::selectedPanelIdChanged, &watcher, look);
    placed.clear();
    underReviewWhenPlaced.clear();
    delegate->handleCaptureMenuItemPressed();
    QTRY_COMPARE_WITH_TIMEOUT(placed.size(), quality == 0x0013FF0F ? 1 : 2, 20000);
    // The file placed last is under review, and selected once the library lists it.
    const QString shot = placed.last();
    QTRY_VERIFY_WITH_TIMEOUT(pictureShown(shot), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(browser->selectedFiles().size() == 1 && browser->selectedFiles().first()->systemPath() == shot, 10000);
    QVERIFY2(emptyPages.isEmpty(), qPrintable(emptyPages.join(QLatin1Char('|'))));
    QCOMPARE(underReviewWhenPlaced, QList<bool>(placed.size(), true));
}

void tst_AppDelegate::captureCommandInBulbModeTimesTheExposure()
{
    const int cameraId = attachSmallCamera();
    CameraSimulator::instance().setModeDial(cameraId, 4);
    PreferenceStore::standard().setValue(BulbShootingMaximumTimePreferenceKey, 2.0);
    auto delegate = makeDelegate();
    QStringList events;
    UsageAnalytics::setSink([&events](const QString &event, const QVariantMap &) { events << event; });
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate) && delegate->activeCamera()->isCameraInBulbMode(), 10000);
    QSignalSpy selected(delegate->mainWindowController(), &MainWindowController::showLibraryFileObject);

    delegate->handleCaptureMenuItemPressed();
    QVERIFY(events.contains(QStringLiteral("Bulb capture button pressed")));
    QVERIFY(!events.contains(QStringLiteral("Capture button pressed")));
    QTRY_VERIFY_WITH_TIMEOUT(delegate->activeCamera()->isBulbCaptureInProgress(), 10000);
    // The exposure ends by itself at the maximum, and its picture reaches the library.
    QVERIFY(selected.wait(20000));
    QVERIFY(!delegate->activeCamera()->isBulbCaptureInProgress());
    QVERIFY(QFileInfo(selected.first().first().toString()).size() > 0);
    UsageAnalytics::setSink({});
    PreferenceStore::standard().removeValue(BulbShootingMaximumTimePreferenceKey);
}

void tst_AppDelegate::quitDuringATransferKeepsThePicture()
{
    PreferenceStore::standard().setValue(AskAboutFeedbackPreferenceKey, false);
    const int cameraId = attachSmallCamera();
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(delegate->activeCamera()->av().isValid(), 10000);

    const QStringList before = wholePictures(delegate->libraryContentModel()->libraryPath());

    // The transfer is still running when the user quits.
    CameraSimulator::instance().delayCalls(cameraId, QStringLiteral("EdsDownload"), 20);
    QProgressBar *progress = delegate->mainWindowController()->downloadProgressIndicator();
    delegate->handleCaptureMenuItemPressed();
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisibleTo(delegate->mainWindowController()), 10000);
    delegate->terminate();

    QVERIFY(!QDir(QDir(AppPaths::applicationSupportDirectory()).filePath(QStringLiteral("tempDownload"))).exists());
    // The whole picture is in the library, as the transfer's file or as a recovered one.
    QStringList added = wholePictures(delegate->libraryContentModel()->libraryPath());
    for (const QString &path : before)
        added.removeAll(path);
    QCOMPARE(added.size(), 1);
}

// Quitting during a bulb exposure of an interval run: the shutter is closed, the run's thread
// is gone before the camera library, and the run stays in its journal for the next start.
void tst_AppDelegate::quitDuringABulbIntervalRunClosesTheShutterAndKeepsTheRun()
{
    PreferenceStore::standard().setValue(AskAboutFeedbackPreferenceKey, false);
    IntervalRunJournal::forgetUnfinishedRun();
    const auto forget = qScopeGuard([] { IntervalRunJournal::forgetUnfinishedRun(); });
    const int cameraId = attachSmallCamera();
    CameraSimulator::instance().setModeDial(cameraId, 4);
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate) && delegate->activeCamera()->isCameraInBulbMode(), 10000);
    CameraSimulator::instance().clearCallLog(cameraId);
    QVERIFY(delegate->activeCamera()->intervalBulbShootingStart(TimeSource::now(), 5, 3600, 1000));
    const QString press = QStringLiteral("EdsSendCommand(4, 3)");
    QTRY_VERIFY_WITH_TIMEOUT(CameraSimulator::instance().callLog(cameraId).contains(press), 10000);

    delegate->terminate();
    QVERIFY(!ShootingSequences::isAnyRunning());
    const QStringList log = CameraSimulator::instance().callLog(cameraId);
    QVERIFY2(log.lastIndexOf(QStringLiteral("EdsSendCommand(4, 0)")) > log.indexOf(press), qPrintable(log.join('|')));
    QCOMPARE(log.count(press), 1);
    QVERIFY(IntervalRunJournal::hasUnfinishedRun());
}

void tst_AppDelegate::quitWithShotsQueuedKeepsEveryFiredPicture_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Quit command") << QStringLiteral("quit");
    QTest::newRow("window closed") << QStringLiteral("close");
    QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
    QTest::newRow("SIGHUP") << QStringLiteral("SIGHUP");
}

void tst_AppDelegate::quitWithShotsQueuedKeepsEveryFiredPicture()
{
    QFETCH(QString, how);
    PreferenceStore::standard().setValue(AskAboutFeedbackPreferenceKey, true);
    QFile::remove(m_ledgerDir.filePath(QStringLiteral("ledger")));
    const int cameraId = attachSmallCamera();
    auto delegate = makeDelegate({}, QStringLiteral("https://feedback.korvelle.net/"));
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(delegate->activeCamera()->av().isValid(), 10000);
    const QString library = delegate->libraryContentModel()->libraryPath();
    const QStringList before = wholePictures(library);
    MainWindowController *window = delegate->mainWindowController();
    const StatusTexts messages(window);
    // The window to close is on screen before the presses: showing it takes longer than the
    // camera's slow answer, which would let a second press fire.
    if (how == QLatin1String("close")) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    // The first press fires; the camera is slow to answer (a second of real time, so that a
    // loaded machine still quits before it answers), so the others are still queued.
    CameraSimulator::instance().delayCalls(cameraId, QStringLiteral("EdsSendStatusCommand"), 20);
    QSignalSpy fired(delegate->activeCamera(), &CameraModel::isImageCaptureInProgressChanged);
    for (int press = 0; press < 4; ++press)
        delegate->handleCaptureMenuItemPressed();
    QVERIFY(fired.wait(10000));
    if (how == QLatin1String("quit")) {
        delegate->terminate();
    } else if (how == QLatin1String("close")) {
        window->close();
    } else {
        ::raise(how == QLatin1String("SIGTERM") ? SIGTERM : SIGHUP);
    }
    QTRY_VERIFY_WITH_TIMEOUT(delegate->isTerminating(), 10000);
    QVERIFY(!delegate->cameraCollection()->isSDKProperlyInitialized());
    // Nobody is asked anything at logout.
    QCOMPARE(m_dialogs.feedbackQuestions, how.startsWith(QLatin1String("SIG")) ? 0 : 1);

    // Every picture the camera offered is whole in the library; queued presses were not fired.
    QFile ledger(m_ledgerDir.filePath(QStringLiteral("ledger")));
    QVERIFY(ledger.open(QIODevice::ReadOnly));
    const int offered = int(ledger.readAll().count('\n'));
    QVERIFY(offered >= 1);
    QStringList added = wholePictures(library);
    for (const QString &path : before)
        added.removeAll(path);
    QCOMPARE(added.size(), offered);
    QVERIFY2(messages.texts.filter(QStringLiteral("Shutter presses not fired because Korvelle is quitting: 3.")).size() >= 1, qPrintable(messages.texts.join('|')));
    QVERIFY2(messages.texts.filter(QStringLiteral("Waiting for pictures before quitting: 1 still to store")).size() >= 1, qPrintable(messages.texts.join('|')));
}

void tst_AppDelegate::quitDuringABulbExposureKeepsItsPicture_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("opening");   // the shutter is still opening when quitting begins
    QTest::newRow("Quit command, exposing") << QStringLiteral("quit") << false;
    QTest::newRow("SIGTERM, exposing") << QStringLiteral("SIGTERM") << false;
    QTest::newRow("SIGINT, shutter opening") << QStringLiteral("SIGINT") << true;
}

// The user quits (or the session ends) while a bulb exposure runs far from its maximum: the
// exposure is ended, its picture is stored, and only then does the program close.
void tst_AppDelegate::quitDuringABulbExposureKeepsItsPicture()
{
    QFETCH(QString, how);
    QFETCH(bool, opening);
    PreferenceStore::standard().setValue(AskAboutFeedbackPreferenceKey, false);
    PreferenceStore::standard().setValue(BulbShootingMaximumTimePreferenceKey, 3600.0);
    const auto restore = qScopeGuard([] { PreferenceStore::standard().removeValue(BulbShootingMaximumTimePreferenceKey); });
    QFile::remove(m_ledgerDir.filePath(QStringLiteral("ledger")));
    const int cameraId = attachSmallCamera();
    CameraSimulator::instance().setModeDial(cameraId, 4);
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate) && delegate->activeCamera()->isCameraInBulbMode(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(delegate->activeCamera()->av().isValid(), 10000);
    const QString library = delegate->libraryContentModel()->libraryPath();
    const QStringList before = wholePictures(library);
    const StatusTexts messages(delegate->mainWindowController());

    CameraModel *camera = delegate->activeCamera();
    QSignalSpy started(camera, &CameraModel::isBulbCaptureInProgressChanged);
    if (opening) {
        // The camera is slow to open the shutter: the opening runs when the signal comes.
        CameraSimulator::instance().delayCalls(cameraId, QStringLiteral("EdsSendCommand"), 20);
        CameraSimulator::instance().clearCallLog(cameraId);
        delegate->handleCaptureMenuItemPressed();
        QTRY_VERIFY_WITH_TIMEOUT(CameraSimulator::instance().callLog(cameraId).filter(QStringLiteral("EdsSendCommand(")).size() >= 1, 10000);
        QVERIFY(!camera->isBulbCaptureInProgress());
    } else {
        delegate->handleCaptureMenuItemPressed();
        QTRY_VERIFY_WITH_TIMEOUT(camera->isBulbCaptureInProgress(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(camera->bulbExposureTime().toInt() >= 1, 10000);
    }
    if (how == QLatin1String("quit"))
        delegate->terminate();
    else
        ::raise(how == QLatin1String("SIGTERM") ? SIGTERM : SIGINT);
    QTRY_VERIFY_WITH_TIMEOUT(delegate->isTerminating(), 10000);
    QVERIFY(!delegate->cameraCollection()->isSDKProperlyInitialized());

    // The exposure ran and was closed from the computer; its picture is whole in the library.
    QVERIFY(started.size() >= 2);
    QFile ledger(m_ledgerDir.filePath(QStringLiteral("ledger")));
    QVERIFY(ledger.open(QIODevice::ReadOnly));
    QCOMPARE(int(ledger.readAll().count('\n')), 1);
    QStringList added = wholePictures(library);
    for (const QString &path : before)
        added.removeAll(path);
    QCOMPARE(added.size(), 1);
    QVERIFY2(messages.texts.filter(QStringLiteral("Ending the bulb exposure before quitting")).size() >= 1, qPrintable(messages.texts.join('|')));
    QVERIFY2(messages.texts.filter(QStringLiteral("Waiting for pictures before quitting: 1 still to store")).size() >= 1, qPrintable(messages.texts.join('|')));
}

// 3 stars are being written when the user gives 4 and quits: quitting waits, saying so, until
// the 4 is in the file.
void tst_AppDelegate::quitWritesTheRatingQueuedBehindARunningWrite()
{
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
        QSKIP("exiftool is not installed (scripts/install-deps.sh installs it)");
    PreferenceStore::standard().setValue(AskAboutFeedbackPreferenceKey, false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IMG_0001.JPG"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(path, "JPG"));
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    const StatusTexts status(delegate->mainWindowController());

    const auto queue = RatingWriteQueue::forFile(path);
    bool quit = false;
    std::optional<int> unwrittenAtQuit;
    QVariant inFileAtQuit;
    QObject scope;   // the handlers below use this function's locals: they end with it
    connect(queue.get(), &RatingWriteQueue::isSavingChanged, &scope, [&](bool saving) {
        if (!saving || queue->pendingRating() != 3)
            return;
        queue->setRating(4);
        // Once exiftool runs: what the file holds is looked at as soon as quitting is done.
        QTimer::singleShot(0, &scope, [&] {
            delegate->terminate();
            quit = true;
            unwrittenAtQuit = queue->pendingRating();
            std::unique_ptr<MetaData> inFile(MetaData::metaDataForImage(path));
            inFileAtQuit = inFile->iptcStarRating();
        });
    });
    queue->setRating(3);
    QTRY_VERIFY_WITH_TIMEOUT(quit, 120000);
    QCOMPARE(unwrittenAtQuit, std::optional<int>());
    QCOMPARE(inFileAtQuit, QVariant(4));
    QVERIFY2(status.texts.filter(QStringLiteral("Waiting for star ratings before quitting: 1 still to write")).size() >= 1,
             qPrintable(status.texts.join('|')));
}

QStringList tst_AppDelegate::wholePictures(const QString &folder)
{
    QStringList pictures;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xff\xd8") && bytes.endsWith("\xff\xd9"))
            pictures << file.fileName();
    }
    return pictures;
}

// The toolbar's night-mode toggle dims every display through the preference, coming back to the
// application rewrites tables another program changed, and quitting puts them back; the setting
// is kept for the next start.
void tst_AppDelegate::nightModeFollowsItsToggleUntilQuit()
{
    QList<QPair<QString, QVariantMap>> events;
    // Record the events here instead of in the delegate's log.
    const auto recordEvents = [&events] {
        UsageAnalytics::setSink([&events](const QString &event, const QVariantMap &attributes) { events.append({event, attributes}); });
    };
    const auto resetSink = qScopeGuard([] { UsageAnalytics::setSink({}); });
    const QList<DisplayGammaTable> originals = m_displays->tables;
    {
        auto delegate = makeDelegate();
        recordEvents();
        MainWindowController *window = delegate->mainWindowController();
        QVERIFY(!window->isNightModeSegmentSelected());
        QCOMPARE(m_displays->writeCount, 0);
        window->nightModeSegment()->trigger();
        QVERIFY(PreferenceStore::standard().boolValue(IsNightModeActivePreferenceKey));
        QVERIFY(window->isNightModeSegmentSelected());
        QVERIFY(delegate->nightModeModel()->isActive());
        QCOMPARE(m_displays->tables[1].red.back(), 0.5f);
        QVERIFY(std::abs(m_displays->tables[1].green.back() - 0.1f) < 1e-6f);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.last().first, QStringLiteral("Night mode state changed"));
        QCOMPARE(events.last().second, QVariantMap({{QStringLiteral("Is active"), true},
                                                    {QStringLiteral("Redness percent"), 80.0f},
                                                    {QStringLiteral("Dimming percent"), 50.0f},
                                                    {QStringLiteral("Is grayscale"), true}}));

        const DisplayGammaTable dimmed = m_displays->tables[0];
        m_displays->tables[0] = originals[0];
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(m_displays->tables[0], dimmed);
    }
    QCOMPARE(m_displays->tables, originals);

    // Left on at quit, it is on again at the next start; the toggle switches it off.
    auto delegate = makeDelegate();
    recordEvents();
    QVERIFY(delegate->mainWindowController()->isNightModeSegmentSelected());
    QCOMPARE(m_displays->tables[1].red.back(), 0.5f);
    delegate->mainWindowController()->nightModeSegment()->trigger();
    QCOMPARE(m_displays->tables, originals);
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.last().second, QVariantMap({{QStringLiteral("Is active"), false}}));
}

// A desktop without gamma control: the toggle still stores the setting, and the status bar says
// why the screens stay as they are.
void tst_AppDelegate::nightModeSaysWhyItCannotDim()
{
    m_displays->unavailableReason = QStringLiteral("This desktop keeps its colour tables to itself.");
    auto delegate = makeDelegate();
    StatusTexts texts(delegate->mainWindowController());
    QCOMPARE(delegate->nightModeModel()->statusText(), m_displays->unavailableReason);
    delegate->mainWindowController()->nightModeSegment()->trigger();
    QTRY_VERIFY(texts.texts.contains(m_displays->unavailableReason));
    QCOMPARE(m_displays->writeCount, 0);
}

// Live view as the menu drives it: the toggle starts it and the centre panel turns to it, the
// focus commands reach the lens, rotate turns the live picture, a drag on the magnified picture
// moves the magnified area with the hand, and the toggle stops it and turns back.
void tst_AppDelegate::auxWindowFollowsItsToggle()
{
    QList<QPair<QString, QVariantMap>> events;
    PreferenceStore &preferences = PreferenceStore::standard();
    {
        auto delegate = makeDelegate();
        // Record the events here instead of in the delegate's log.
        UsageAnalytics::setSink([&events](const QString &event, const QVariantMap &attributes) {
            events.append({event, attributes});
        });
        MainWindowController *window = delegate->mainWindowController();
        AuxWindowController *aux = delegate->auxWindowController();
        QVERIFY(!aux->isVisible());
        QVERIFY(!window->isAuxWindowSegmentSelected());

        window->auxWindowSegment()->trigger();
        QVERIFY(preferences.boolValue(IsAuxWindowVisiblePreferenceKey));
        QVERIFY(window->isAuxWindowSegmentSelected());
        QVERIFY(QTest::qWaitForWindowExposed(aux));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.last().first, QStringLiteral("Aux window state changed"));
        QCOMPARE(events.last().second, QVariantMap({{QStringLiteral("Is visible"), true}}));
        // Its own picture and live view, in the tab it keeps.
        QVERIFY(aux->previewViewController() != window->findChild<PreviewViewController *>(QStringLiteral("PreviewView")));
        QCOMPARE(aux->windowTitle(), QStringLiteral("Korvelle Second Screen — No camera connected"));

        // Closed by hand: the toggle goes off and stays off.
        QVERIFY(aux->close());
        QVERIFY(!aux->isVisible());
        QVERIFY(!preferences.boolValue(IsAuxWindowVisiblePreferenceKey));
        QVERIFY(!window->isAuxWindowSegmentSelected());

        // The toggle's second press hides it again.
        window->auxWindowSegment()->trigger();
        QVERIFY(aux->isVisible());
        window->auxWindowSegment()->trigger();
        QVERIFY(!aux->isVisible());
        QCOMPARE(events.size(), 3);
        QCOMPARE(events.last().second, QVariantMap({{QStringLiteral("Is visible"), false}}));
        window->auxWindowSegment()->trigger();
        QVERIFY(preferences.boolValue(IsAuxWindowVisiblePreferenceKey));
    }
    // Left on at quit, it comes back at the next start.
    auto delegate = makeDelegate();
    QVERIFY(delegate->auxWindowController()->isVisible());
    QVERIFY(delegate->mainWindowController()->isAuxWindowSegmentSelected());
    UsageAnalytics::setSink({});
}

void tst_AppDelegate::liveViewFromTheMenu()
{
    const int cameraId = attachSmallCamera();
    auto delegate = makeDelegate();
    QList<QPair<QString, QVariantMap>> events;
    UsageAnalytics::setSink([&events](const QString &event, const QVariantMap &attributes) {
        events.append({event, attributes});
    });
    const auto noSink = qScopeGuard([] { UsageAnalytics::setSink({}); });
    PreferenceStore::standard().setValue(SelectedPreviewPanelTabPreferenceKey, 0);
    delegate->applicationDidFinishLaunching();
    // The live-view panel takes frames while it can be seen, the hidden second screen's does not.
    MainWindowController *window = delegate->mainWindowController();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    CameraModel *camera = delegate->activeCamera();
    ApplicationMenu *menu = delegate->mainWindowController()->menu();
    auto *center = delegate->mainWindowController()->findChild<CenterPanelViewController *>();
    QVERIFY(center);
    LiveViewPreviewView *view = center->liveViewModeViewController()->liveViewPreviewView();
    QTRY_VERIFY(menu->toggleLiveViewAction->isEnabled());
    QCOMPARE(menu->toggleLiveViewAction->text(), QStringLiteral("Start Live View"));
    // On the picture tab the turn commands turn the reviewed picture, so they stay enabled.
    QVERIFY(menu->rotateImageLeftAction->isEnabled());

    events.clear();
    menu->toggleLiveViewAction->trigger();
    // Reported as the settings panel's start button reports it.
    const QPair<QString, QVariantMap> started{QStringLiteral("LiveView started"),
                                              {{QStringLiteral("Camera name"), camera->cameraName().toString()}}};
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first(), started);
    QCOMPARE(center->currentIndex(), int(CenterPanelViewController::LiveViewTab));
    QTRY_VERIFY_WITH_TIMEOUT(!view->image().isNull(), 10000);
    QCOMPARE(menu->toggleLiveViewAction->text(), QStringLiteral("Stop Live View"));
    QVERIFY(!delegate->auxWindowController()->isVisible());
    QVERIFY(delegate->auxWindowController()->centerPanelViewController()->liveViewModeViewController()
                ->liveViewPreviewView()->image().isNull());
    QVERIFY(menu->focusLargeStepFurtherAction->isEnabled());

    CameraSimulator::instance().clearCallLog(cameraId);
    menu->focusLargeStepFurtherAction->trigger();
    menu->focusSmallStepCloserAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(CameraSimulator::instance().callLog(cameraId).contains("EdsSendCommand(259, 1)"), 10000);
    QVERIFY(CameraSimulator::instance().callLog(cameraId).contains("EdsSendCommand(259, 32771)"));

    menu->rotateImageLeftAction->trigger();
    QCOMPARE(view->imageUserRotationAngle(), 90.f);
    menu->rotateImageRightAction->trigger();
    QCOMPARE(view->imageUserRotationAngle(), 0.f);

    camera->changeEvfZoom(5);
    QTRY_VERIFY_WITH_TIMEOUT(camera->evfZoom().toInt() == 5 && view->isGridBehindImage(), 10000);
    const QPointF start = camera->evfZoomPosition();
    CameraSimulator::instance().clearCallLog(cameraId);
    view->resize(600, 400);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(view, QPoint(250, 200));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(250, 200));
    QTRY_VERIFY_WITH_TIMEOUT(!CameraSimulator::instance().callLog(cameraId).filter("EdsSetPropertyData(0x508,").isEmpty(), 10000);
    const QStringList written = CameraSimulator::instance().callLog(cameraId).filter("EdsSetPropertyData(0x508,").last()
                                    .chopped(1).section('(', 1).split(QStringLiteral(", "));
    QCOMPARE(written.size(), 3);
    QVERIFY2(written[1].toInt() > int(start.x()), qPrintable(written.join(' '))); // the hand went left
    QCOMPARE(written[2].toInt(), int(start.y()));
    QCOMPARE(center->liveViewModeViewController()->accumulatedEvfZoomPositionPoint(), QPointF());
    // From 5x to 10x the camera stays zoomed, yet the picture is magnified twice on screen.
    QCOMPARE(view->digitalZoom(), 1);
    camera->changeEvfZoom(10);
    QTRY_COMPARE_WITH_TIMEOUT(view->digitalZoom(), 2, 10000);
    camera->changeEvfZoom(1);
    QTRY_VERIFY_WITH_TIMEOUT(view->digitalZoom() == 1 && !view->isGridBehindImage(), 10000);

    // A camera error ends live view with a message instead of freezing it: no picture or frame
    // rate stays, and the menu offers the start again, which works.
    CameraSimulator::instance().failNextCalls(cameraId, "EdsDownloadEvfImage", EDS_ERR_COMM_USB_BUS_ERR);
    QTRY_VERIFY_WITH_TIMEOUT(view->image().isNull(), 10000);
    QCOMPARE(camera->evfFrameRate(), 0.0);
    QVERIFY(window->statusLabel()->text().contains(
        Error::errorWithCanonSDKError(EDS_ERR_COMM_USB_BUS_ERR).localizedDescription()));
    QCOMPARE(menu->toggleLiveViewAction->text(), QStringLiteral("Start Live View"));
    QVERIFY(!menu->focusLargeStepFurtherAction->isEnabled());
    menu->toggleLiveViewAction->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!view->image().isNull(), 10000);
    QCOMPARE(menu->toggleLiveViewAction->text(), QStringLiteral("Stop Live View"));

    menu->toggleLiveViewAction->trigger();
    QCOMPARE(center->currentIndex(), int(CenterPanelViewController::PictureTab));
    QTRY_VERIFY_WITH_TIMEOUT(!camera->isLiveViewModeActive() && view->image().isNull(), 10000);
    QVERIFY(menu->rotateImageLeftAction->isEnabled());   // now for the reviewed picture
    delegate->terminate();
}

QTEST_MAIN(tst_AppDelegate)
#include "tst_AppDelegate.moc"

void tst_AppDelegate::quitAsksWhileARunOrRecordingIsUnderWay_data()
{
    QTest::addColumn<QString>("running"); // what is under way: "" for nothing
    QTest::addColumn<bool>("byClosingTheWindow");
    QTest::addColumn<bool>("answer"); // quit all the same
    QTest::newRow("no run: not asked") << QString() << false << false;
    QTest::newRow("Quit command, stays") << "interval" << false << false;
    QTest::newRow("Quit command, quits") << "interval" << false << true;
    QTest::newRow("window closed, stays") << "interval" << true << false;
    QTest::newRow("window closed, quits") << "interval" << true << true;
    QTest::newRow("exposure bracketing, stays") << "exposure bracketing" << false << false;
    QTest::newRow("focus bracketing, window closed, quits") << "focus bracketing" << true << true;
    QTest::newRow("movie recording, stays") << "movie" << false << false;
}

// Quitting ends an interval run, a bracketing series or a movie recording: the user is asked
// first, and staying leaves the application (and its window) as it was.
void tst_AppDelegate::quitAsksWhileARunOrRecordingIsUnderWay()
{
    QFETCH(QString, running);
    QFETCH(bool, byClosingTheWindow);
    QFETCH(bool, answer);
    PreferenceStore::standard().setValue(AskAboutFeedbackPreferenceKey, false);
    m_dialogs.quitDuringRunAnswer = answer;
    attachSmallCamera();
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    using Work = DialogPresenter::RunningWork;
    const auto setRunning = [&](bool on) {
        CameraModel *camera = delegate->activeCamera();
        if (running == "interval")
            camera->setIsIntervalShootingInProgress(on);
        else if (running == "exposure bracketing")
            camera->setIsExposureBracketingShootingInProgress(on);
        else if (running == "focus bracketing")
            camera->setIsFocusBracketingShootingInProgress(on);
        else if (running == "movie")
            camera->setIsMovieRecordingInProgress(on);
    };
    setRunning(true);
    const bool asked = !running.isEmpty();

    MainWindowController *window = delegate->mainWindowController();
    if (byClosingTheWindow) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->close();
    } else {
        delegate->terminate();
    }
    const bool quits = !asked || answer;
    QCOMPARE(m_dialogs.quitDuringRunQuestions, asked ? 1 : 0);
    if (asked)
        QCOMPARE(m_dialogs.quitDuringRunWork, running == "interval" ? Work::IntervalRun
                                              : running == "movie"  ? Work::MovieRecording
                                                                    : Work::Bracketing);
    QTRY_COMPARE(delegate->isTerminating(), quits);
    if (byClosingTheWindow)
        QCOMPARE(window->isVisible(), !quits);
    // Agreed once, the closing window and the quit that follows do not ask again.
    if (quits) {
        delegate->terminate();
        QCOMPARE(m_dialogs.quitDuringRunQuestions, asked ? 1 : 0);
    } else {
        setRunning(false);
        delegate->terminate();
        QVERIFY(delegate->isTerminating());
    }
}

// While a run is in progress the Capture command, the shutter release and the manual bulb
// exposure are off (the tasks tab holds the run's panel).
void tst_AppDelegate::intervalRunTakesTheShutterFromTheCaptureCommands()
{
    attachSmallCamera();
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 10000);
    CameraModel *camera = delegate->activeCamera();
    QAction *capture = delegate->mainWindowController()->menu()->captureAction;
    CameraSettingsViewController *settings = delegate->leftPanelViewController()->cameraSettingsViewController();
    QVERIFY(capture->isEnabled());
    QVERIFY(settings->shutterReleaseButton()->isEnabled());
    QCOMPARE(delegate->leftPanelViewController()->tabView()->widget(LeftPanelViewController::tabIndex(LeftPanelViewController::TasksTab)),
             delegate->tasksViewController());

    const StatusTexts status(delegate->mainWindowController());
    camera->setIsIntervalShootingInProgress(true);
    QVERIFY(!capture->isEnabled());
    QVERIFY(!settings->shutterReleaseButton()->isEnabled());
    QVERIFY(status.texts.contains(LocalizedString("Capture off during interval run status")));
    // A command that reaches the handler all the same fires nothing.
    delegate->handleCaptureMenuItemPressed();
    QVERIFY(!camera->isImageCaptureInProgress());

    // In bulb mode the run times its own exposures.
    camera->setIsCameraInBulbMode(true);
    QVERIFY(!settings->bulbExposureView()->startButton()->isEnabled());

    camera->setIsIntervalShootingInProgress(false);
    QVERIFY(settings->bulbExposureView()->startButton()->isEnabled());
    camera->setIsCameraInBulbMode(false);
    QVERIFY(capture->isEnabled());
    QVERIFY(settings->shutterReleaseButton()->isEnabled());
}

// A damaged run record is told at start and kept under another name; nothing is offered.
void tst_AppDelegate::unreadableRunIsToldAndKept()
{
    QTemporaryDir journalDir;
    IntervalRunJournal::setDirectoryForTesting(journalDir.path());
    const auto resetJournal = qScopeGuard([] { IntervalRunJournal::setDirectoryForTesting(QString()); });
    QFile journal(IntervalRunJournal::path());
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("{\"kind\":\"plain\",\"framesInterval\":");
    journal.close();

    attachSmallCamera();
    auto delegate = makeDelegate();
    const StatusTexts status(delegate->mainWindowController());
    delegate->applicationDidFinishLaunching();
    const QString keptAs = IntervalRunJournal::path() + QStringLiteral(".unreadable");
    QVERIFY2(status.texts.contains(LocalizedString("Unreadable interval run status").arg(keptAs)),
             qPrintable(status.texts.join('|')));
    QVERIFY(QFile::exists(keptAs));
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 20000);
    QCoreApplication::processEvents();
    QVERIFY(m_dialogs.resumeQuestions.isEmpty());
}

void tst_AppDelegate::unfinishedRunIsOfferedWhenTheCameraConnects_data()
{
    QTest::addColumn<bool>("resume");
    QTest::newRow("resumed") << true;
    QTest::newRow("forgotten") << false;
}

// A run that the last process left unfinished is told at start and offered once the camera is
// there; forgetting it clears its journal.
void tst_AppDelegate::unfinishedRunIsOfferedWhenTheCameraConnects()
{
    QFETCH(bool, resume);
    QTemporaryDir journalDir;
    IntervalRunJournal::setDirectoryForTesting(journalDir.path());
    const auto resetJournal = qScopeGuard([] { IntervalRunJournal::setDirectoryForTesting(QString()); });
    IntervalRunJournal::Record record;
    record.startDate = TimeSource::now().addSecs(-60);
    record.framesInterval = 10;
    record.numOfTakenShots = 6;
    record.numOfShotsLeft = 94;
    record.nextShotStartDate = TimeSource::now().addSecs(4);
    QVERIFY(IntervalRunJournal::write(record));
    const QString description = IntervalRunJournal::describeUnfinishedRun();
    QVERIFY(description.contains(QStringLiteral("6 taken")));
    m_dialogs.resumeAnswer = resume;

    attachSmallCamera();
    auto delegate = makeDelegate();
    const StatusTexts status(delegate->mainWindowController());
    delegate->applicationDidFinishLaunching();
    QVERIFY2(status.texts.contains(LocalizedString("Unfinished interval run status")), qPrintable(status.texts.join('|')));
    QTRY_VERIFY_WITH_TIMEOUT(sessionOpened(*delegate), 20000);
    // Asked as soon as the session is open.
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs.resumeQuestions.size(), 1, 5000);
    QCOMPARE(m_dialogs.resumeQuestions.first(), description);
    // Resumed: the run goes on, its counts carried on; forgotten: nothing is left of it.
    CameraModel *camera = delegate->activeCamera();
    if (resume) {
        QTRY_VERIFY_WITH_TIMEOUT(camera->isIntervalShootingInProgress(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(camera->intervalShootingNumOfTakenShots() >= 6, 10000);
        // Ended here, so that nothing of it reaches the next row's camera.
        camera->intervalShootingStop();
        QTRY_VERIFY_WITH_TIMEOUT(!camera->isIntervalShootingInProgress(), 10000);
    } else {
        QVERIFY(!IntervalRunJournal::hasUnfinishedRun());
        QVERIFY(!camera->isIntervalShootingInProgress());
    }
}
