/*
 * Exercises the focus-bracketing pane of the tasks panel against one simulated camera. Each test
 * resets the simulator, attaches a body, starts a collection and builds a new panel whose focus
 * pane shows its alerts through a recorder instead of dialogs. Three stored preferences are
 * removed before each test, usage events beginning with "Focus" are captured, and lens steps are
 * read from the simulator's call log as the calls starting with "EdsSendCommand(259, ". Cleanup
 * tears down any running shooting sequence before the panel and the collection are destroyed.
 */
#include "CameraCollection.h"
#include "CameraModel.h"
#include "FocusBracketingShootingNotifications.h"
#include "FocusBracketingViewController.h"
#include "Error.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "RecordingTaskAlerts.h"
#include "ShootingSequences.h"
#include "SimulatedCameraSetup.h"
#include "Simulator/CameraSimulator.h"
#include "StatusLabelController.h"
#include "TasksViewController.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

// The focus-bracketing pane over the simulated camera: live view beside the series, its check,
// the series handed to the camera model with the stored step and shots, its usage event, the
// controls the camera allows, and a live-view stop that stops the series.
class tst_FocusBracketingViewController : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    CameraCollection *m_collection = nullptr;
    TasksViewController *m_panel = nullptr;
    // Replaces the pane's alert presenter in init, so checks can read what would have been shown.
    RecordingTaskAlerts m_alerts;
    QList<QPair<QString, QVariantMap>> m_events;

    PreferenceStore &preferences() const { return PreferenceStore::standard(); }
    FocusBracketingViewController *pane() const { return m_panel->focusBracketingViewController(); }
    CameraModel *camera() const { return m_collection->activeCameraObject(); }
    // Only the commands with code 259 are kept, in the order the simulator logged them.
    QStringList lensSteps() const
    {
        QStringList steps;
        for (const QString &call : CameraSimulator::instance().callLog(m_cameraId))
            if (call.startsWith("EdsSendCommand(259, "))
                steps << call;
        return steps;
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        // Time is sped up once for the whole run, unlike the other panes' tests, and never set
        // back here.
        TimeSource::setScale(0.05);
        PreferenceDefaults::registerDefaults(preferences());
        UsageAnalytics::setSink([this](const QString &event, const QVariantMap &attributes) {
            if (event.startsWith(QLatin1String("Focus")))
                m_events.append({event, attributes});
        });
    }

    void init()
    {
        for (const QString &key : {FocusStackingNumOfShotsPreferenceKey, FocusStackingFocusStepTagPreferenceKey,
                                   SelectedPreviewPanelTabPreferenceKey})
            preferences().removeValue(key);
        CameraSimulator::instance().reset();
        m_cameraId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPictures());
        QVERIFY(SimulatedCameraSetup::startCollection(m_collection));
        m_panel = new TasksViewController(m_collection, preferences());
        // Must follow building the panel, since the pane belongs to it.
        pane()->setAlertPresenter(&m_alerts);
        m_alerts.alerts.clear();
        m_events.clear();
    }

    void cleanup()
    {
        // Stops any series still running so it cannot reach the camera after the panel and
        // collection are gone.
        ShootingSequences::tearDown(ShootingSequences::Reason::Stop);
        delete m_panel;
        m_panel = nullptr;
        SimulatedCameraSetup::stopCollection(m_collection);
    }

    void theStoredNumberOfShotsIsChecked_data()
    {
        QTest::addColumn<int>("shots");
        QTest::newRow("none") << 0;
        QTest::newRow("fewer than none") << -2;
    }
    void theStoredNumberOfShotsIsChecked()
    {
        QFETCH(int, shots);
        preferences().setValue(FocusStackingNumOfShotsPreferenceKey, shots);
        // Cleared so a rejected start can be seen to reach the camera with nothing.
        CameraSimulator::instance().clearCallLog(m_cameraId);
        pane()->startButton()->click();
        QCOMPARE(m_alerts.alerts.size(), 1);
        // The recorded pair is the alert's title and body, both localized.
        QCOMPARE(m_alerts.alerts.first().first, LocalizedString("Focus stacking invalid num of frames error title"));
        QCOMPARE(m_alerts.alerts.first().second, LocalizedString("Focus stacking invalid num of frames error body"));
        QVERIFY(m_events.isEmpty());
        QVERIFY(!camera()->isFocusBracketingShootingInProgress());
        // An invalid old AF mode shows that the series never got far enough to save the camera's
        // AF mode.
        QVERIFY(!camera()->focusBracketingShootingOldAfMode().isValid());
    }

    // Live view from the pane, the step chosen in its segments and the shots in its box: the
    // series drives the lens with that step, the progress shows, and stopping live view ends it.
    void aSeriesFromThePane()
    {
        // The focus and stop buttons stay disabled until live view runs and a series starts.
        QVERIFY(!pane()->focusButton(0)->isEnabled());
        QVERIFY(!pane()->stopButton()->isEnabled());
        pane()->liveViewStartButton()->click();
        // Starting live view from the pane also stores 1 as the selected preview tab.
        QCOMPARE(preferences().integerValue(SelectedPreviewPanelTabPreferenceKey), 1);
        QTRY_VERIFY_WITH_TIMEOUT(camera()->isLiveViewModeActive() && pane()->focusButton(0)->isEnabled(), 10000);
        // Choosing segment 4 stores 4 as the focus step tag.
        pane()->stepSegment(4)->click();
        QCOMPARE(preferences().integerValue(FocusStackingFocusStepTagPreferenceKey), 4);
        pane()->numOfShotsBox()->setValue(50);
        QCOMPARE(preferences().integerValue(FocusStackingNumOfShotsPreferenceKey), 50);
        CameraSimulator::instance().clearCallLog(m_cameraId);

        pane()->startButton()->click();
        QCOMPARE(m_events.size(), 1);
        QCOMPARE(m_events.first().first, QStringLiteral("Focus bracketing started"));
        QCOMPARE(m_events.first().second.value("Num of Shots").toString(), QStringLiteral("50"));
        QTRY_VERIFY_WITH_TIMEOUT(lensSteps().size() >= 1, 10000);
        // The series' first lens step must use the value expected for step tag 4.
        QCOMPARE(lensSteps().first(), QStringLiteral("EdsSendCommand(259, 32770)"));
        QTRY_VERIFY(pane()->stopButton()->isEnabled());
        // While the series runs, starting again and manual focusing are disabled.
        QVERIFY(!pane()->startButton()->isEnabled());
        QVERIFY(!pane()->focusButton(0)->isEnabled());
        // The taken-shots label is read as a number and must show at least one shot.
        QTRY_VERIFY(pane()->takenShotsLabel()->text().toInt() >= 1);

        // Stopping live view sets the preview tab back to 0 and ends the series before its 50
        // shots.
        pane()->liveViewStopButton()->click();
        QCOMPARE(preferences().integerValue(SelectedPreviewPanelTabPreferenceKey), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!camera()->isFocusBracketingShootingInProgress(), 10000);
        QVERIFY(camera()->focusBracketingShootingNumOfTakenShots() < 50);
        QTRY_VERIFY(pane()->startButton()->isEnabled());
    }

    // Started with live view off, the stack turns it on: its lens steps reach the camera.
    void aSeriesStartedWithoutLiveViewStartsIt()
    {
        QVERIFY(!camera()->isLiveViewModeActive());
        QStringList errors;
        QObject guard;
        // Every camera-model error notification posted during the test is collected by its
        // localized description.
        NotificationCenter::defaultCenter().addObserver(CameraModelErrorNotificationString, nullptr, [&](const Notification &n) {
            errors << n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription();
        }, &guard);
        preferences().setValue(FocusStackingNumOfShotsPreferenceKey, 50);
        CameraSimulator::instance().clearCallLog(m_cameraId);
        pane()->startButton()->click();
        // Starting the series without live view must turn live view on and select preview tab 1.
        QTRY_VERIFY_WITH_TIMEOUT(camera()->isLiveViewModeActive(), 10000);
        QCOMPARE(preferences().integerValue(SelectedPreviewPanelTabPreferenceKey), 1);
        QTRY_VERIFY_WITH_TIMEOUT(lensSteps().size() >= 1, 10000);
        QTRY_VERIFY(pane()->stopButton()->isEnabled());
        pane()->stopButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!camera()->isFocusBracketingShootingInProgress(), 10000);
        // The joined error descriptions are printed if any error was posted while the stack ran
        // and stopped.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    }

    // The focus buttons step the lens by their own size and direction.
    void focusButtonsStepTheLens_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("call");
        // Each row pairs a focus button tag with the exact lens-step call that button is expected
        // to send.
        QTest::newRow("largest near") << 0 << "EdsSendCommand(259, 3)";
        QTest::newRow("smallest far") << 3 << "EdsSendCommand(259, 32769)";
        QTest::newRow("largest far") << 5 << "EdsSendCommand(259, 32771)";
    }
    void focusButtonsStepTheLens()
    {
        QFETCH(int, tag);
        QFETCH(QString, call);
        pane()->liveViewStartButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(pane()->focusButton(tag)->isEnabled(), 10000);
        CameraSimulator::instance().clearCallLog(m_cameraId);
        pane()->focusButton(tag)->click();
        // Exactly one lens step must follow the click, since the log was cleared just before.
        QTRY_COMPARE(lensSteps(), QStringList{call});
    }
};

QTEST_MAIN(tst_FocusBracketingViewController)
#include "tst_FocusBracketingViewController.moc"
