/*
 * Drives the tasks panel over a simulated camera and checks its interval-shooting pane from
 * preferences to camera model. Before each test, init clears the interval preferences, resets the
 * simulator with one attached camera, starts the collection and builds a fresh panel; cleanup
 * deletes the panel and stops the collection. makePanel wires the pane so alerts go into m_alerts
 * and run requests into m_runs rather than to the camera. The analytics sink installed once in
 * initTestCase collects interval events into m_events. Each test changes preferences, clicks the
 * pane's controls or sets camera-model properties, then compares those three records and the
 * pane's widgets.
 */
#include "CameraCollection.h"
#include "CameraModel.h"
#include "CollapsiblePaneView.h"
#include "Error.h"
#include "IntervalSettingsView.h"
#include "IntervalShootingViewController.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "PreferenceDefaults.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "RecordingTaskAlerts.h"
#include "SimulatedCameraSetup.h"
#include "Simulator/CameraSimulator.h"
#include "StatusLabelController.h"
#include "TasksViewController.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Alerts = RecordingTaskAlerts::Alerts;

namespace {
// Every preference the pane reads, so init can remove them all and each test starts from the
// registered defaults instead of whatever an earlier test stored.
const QStringList &intervalKeys()
{
    // A function-local static, built on the first call; later calls return a reference to the same
    // list.
    static const QStringList keys{IntervalShootingStartTypePreferenceKey, IntervalShootingEndTypePreferenceKey,
                                  IntervalShootingStartSpecificDatePreferenceKey,
                                  IntervalShootingStartAfterIntervalInSecondsPreferenceKey,
                                  IntervalShootingEndAfterNumberOfFramesPreferenceKey,
                                  IntervalShootingEndSpecificDatePreferenceKey,
                                  IntervalShootingTimeBeetweenFramesPreferenceKey,
                                  IntervalShootingDaysOfWeekPreferenceKey, BulbShootingMaximumTimePreferenceKey};
    return keys;
}
} // namespace

// The tasks panel and its interval pane over the simulated camera: the start and end types'
// observers, the day toggles, the checks' alerts, the run handed to the camera model with its
// usage event, the progress, and the status line.
class tst_IntervalShootingViewController : public QObject
{
    Q_OBJECT

    CameraCollection *m_collection = nullptr;
    // Owned here: makePanel and cleanup delete it, and pane() goes through it, so pane() must not
    // be used after cleanup sets it to null.
    TasksViewController *m_panel = nullptr;
    // Gathers each (title, body) pair the pane would present; the alert test expects exactly one
    // pair, the start tests none.
    RecordingTaskAlerts m_alerts;
    // Each plan the pane handed to its run starter, in order.
    QList<IntervalRunPlan> m_runs;
    // Analytics events whose names contain "nterval", with their attributes. The lower-case
    // fragment matches both "Interval shooting started" and "Infinite interval shooting started".
    QList<QPair<QString, QVariantMap>> m_events;

    PreferenceStore &preferences() const { return PreferenceStore::standard(); }
    // Looked up through the current panel, so after makePanel it returns the new panel's pane, not
    // the deleted one's.
    IntervalShootingViewController *pane() const { return m_panel->intervalShootingViewController(); }
    CameraModel *camera() const { return m_collection->activeCameraObject(); }
    // Rebuilding lets the pane read preferences stored beforehand, as it would at start-up. The
    // presenter and starter belong to the pane, so they must be set again on every new panel. The
    // starter records the plan and returns true: the pane takes the run as started while the
    // camera shoots nothing.
    void makePanel()
    {
        // Null on the very first call, where deleting it does nothing.
        delete m_panel;
        m_panel = new TasksViewController(m_collection, preferences());
        pane()->setAlertPresenter(&m_alerts);
        pane()->setRunStarter([this](CameraModel &, const IntervalRunPlan &run) {
            m_runs << run;
            return true;
        });
    }

private slots:
    void initTestCase()
    {
        // Installed before any LocalizedString lookup, so the expected texts come from the same
        // tables the pane uses.
        Localization::install();
        // One program second passes in 0.05 real seconds, so a 1-second interval fires every 50
        // ms.
        TimeSource::setScale(0.05);
        // Once for the whole run; removing a key in init then falls back to these defaults.
        PreferenceDefaults::registerDefaults(preferences());
        // Set once and kept across tests; it appends to m_events, which init empties.
        UsageAnalytics::setSink([this](const QString &event, const QVariantMap &attributes) {
            if (event.contains(QLatin1String("nterval")))
                m_events.append({event, attributes});
        });
    }

    void init()
    {
        // Removed rather than overwritten, so the registered defaults show through.
        for (const QString &key : intervalKeys())
            preferences().removeValue(key);
        CameraSimulator::instance().reset();
        SimulatedCameraConfig config;
        config.persistState = false;
        // Attached before the collection starts, so the collection has a camera to make active.
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        // A failure here ends init before makePanel, and the test function does not run.
        QVERIFY(SimulatedCameraSetup::startCollection(m_collection));
        makePanel();
        // Emptied after the panel is built, so each test sees only what its own steps record.
        m_alerts.alerts.clear();
        m_runs.clear();
        m_events.clear();
    }

    void cleanup()
    {
        // The panel goes first, while the collection it was built on is still running.
        delete m_panel;
        m_panel = nullptr;
        SimulatedCameraSetup::stopCollection(m_collection);
    }

    // The interval pane is listed first, before both bracketing panes, and the pane enum keeps the
    // same order.
    void paneComesFirstAndBracketingHasRoom()
    {
        const QStringList titles = m_panel->paneView()->paneTitles();
        QCOMPARE(titles, (QStringList{LocalizedString("Interval Shooting Panel Heading"),
                                      LocalizedString("Focus Bracketing Panel Heading"),
                                      LocalizedString("Expossure Bracketing Panel Heading")}));
        QVERIFY(TasksViewController::IntervalShootingPane < TasksViewController::FocusBracketingPane);
    }

    // Start type 0 or 1 sets end type 0 and leaves the start date; 2 sets end type 0 and replaces
    // the date; 3, the weekday schedule, sets end type 2, replaces the date and shows the day
    // toggles.
    void startTypeSetsTheEndType_data()
    {
        QTest::addColumn<int>("startType");
        QTest::addColumn<int>("endType");
        QTest::addColumn<bool>("startDateMoved");
        QTest::newRow("now") << 0 << 0 << false;
        QTest::newRow("after a delay") << 1 << 0 << false;
        QTest::newRow("at a date") << 2 << 0 << true;
        QTest::newRow("weekday schedule") << 3 << 2 << true;
    }

    void startTypeSetsTheEndType()
    {
        QFETCH(int, startType);
        QFETCH(int, endType);
        QFETCH(bool, startDateMoved);
        // A fixed past date, so any replacement shows up as inequality.
        const QDateTime old(QDate(2020, 1, 1), QTime(9, 0));
        const auto storeOld = [&] {
            // End type 1 is expected by no row, so every row proves the pane rewrote it.
            preferences().setValue(IntervalShootingEndTypePreferenceKey, 1);
            preferences().setValue(IntervalShootingStartSpecificDatePreferenceKey, old);
        };
        const auto verifyPane = [&](const char *when) {
            QVERIFY2(preferences().integerValue(IntervalShootingEndTypePreferenceKey) == endType, when);
            QVERIFY2((preferences().dateValue(IntervalShootingStartSpecificDatePreferenceKey) != old) == startDateMoved, when);
            QVERIFY2(pane()->isWeekdayIntervalShootingSelected() == (startType == 3), when);
            // isVisibleTo judges visibility relative to the panel, which is never shown on screen.
            QVERIFY2(pane()->dayToggle(1)->isVisibleTo(m_panel) == (startType == 3), when);
        };

        // Set up with the type stored: the pane's first run of its observer.
        preferences().setValue(IntervalShootingStartTypePreferenceKey, startType);
        // Stored before makePanel, so the first check covers the observer's run while the pane is
        // built.
        storeOld();
        makePanel();
        verifyPane("at set-up");

        // Chosen in the box.
        auto *box = m_panel->findChild<QComboBox *>(QStringLiteral("intervalStartType"));
        // Choosing another type first makes the second choice a real change; (startType + 1) % 4
        // wraps type 3 round to 0. storeOld in between restores the old values, so only the second
        // choice's effect is checked.
        emit box->activated((startType + 1) % 4);
        storeOld();
        emit box->activated(startType);
        QCOMPARE(preferences().integerValue(IntervalShootingStartTypePreferenceKey), startType);
        verifyPane("when chosen");
    }

    // End types 1 and 3 replace the stored end date; 0 and 2 leave it.
    void endTypeAtADateStartsFromNow_data()
    {
        QTest::addColumn<int>("endType");
        QTest::addColumn<bool>("endDateMoved");
        QTest::newRow("after frames") << 0 << false;
        QTest::newRow("at a date") << 1 << true;
        QTest::newRow("frames each day") << 2 << false;
        QTest::newRow("until a time of day") << 3 << true;
    }

    void endTypeAtADateStartsFromNow()
    {
        QFETCH(int, endType);
        QFETCH(bool, endDateMoved);
        const QDateTime old(QDate(2020, 1, 1), QTime(9, 0));
        preferences().setValue(IntervalShootingEndSpecificDatePreferenceKey, old);
        // Emitting activated acts as a user's choice without opening the box.
        emit m_panel->findChild<QComboBox *>(QStringLiteral("intervalEndType"))->activated(endType);
        QCOMPARE(preferences().integerValue(IntervalShootingEndTypePreferenceKey), endType);
        QCOMPARE(preferences().dateValue(IntervalShootingEndSpecificDatePreferenceKey) != old, endDateMoved);
    }

    // Days run 1 to 7 from Monday to Sunday, as the "Mo" and "Sunday" checks below show. Switching
    // off the only stored day leaves the list unchanged.
    void dayToggles_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("day");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("Saturday on") << QList<int>{1, 2, 3, 4, 5} << 6 << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("Wednesday off") << QList<int>{1, 2, 3, 4, 5} << 3 << QList<int>{1, 2, 4, 5};
        QTest::newRow("the only day stays") << QList<int>{7} << 7 << QList<int>{7};
    }

    void dayToggles()
    {
        QFETCH(QList<int>, stored);
        QFETCH(int, day);
        QFETCH(QList<int>, expected);
        // The weekday start type, the one the day toggles belong to.
        preferences().setValue(IntervalShootingStartTypePreferenceKey, 3);
        preferences().setValue(IntervalShootingDaysOfWeekPreferenceKey, QVariant::fromValue(stored));
        // Named by the week's days whatever the system's locale (a bare one would show numbers).
        QCOMPARE(pane()->dayToggle(1)->text(), QStringLiteral("Mo"));
        QCOMPARE(pane()->dayToggle(7)->toolTip(), QStringLiteral("Sunday"));
        pane()->dayToggle(day)->click();
        // Polled until the stored list matches or the default timeout ends, since the click may be
        // handled later than click() returns.
        QTRY_COMPARE(preferences().integerListValue(IntervalShootingDaysOfWeekPreferenceKey), expected);
        // The toggles show what is stored: the last day turns back on.
        for (int d = 1; d <= 7; ++d)
            QTRY_COMPARE(pane()->dayToggle(d)->isChecked(), expected.contains(d));
    }

    // Each row breaks one check and expects exactly that check's alert, with no run and no event.
    void alerts_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<int>("tv"); // shutter-speed code, 0: as the camera has it
        QTest::addColumn<bool>("bulbMode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // Taken when the rows are built: a minute back is past, an hour ahead is still future, so
        // in the third row only the frame count fails.
        const QDateTime now = QDateTime::currentDateTime();
        QTest::newRow("start date a minute ago")
            << QVariantMap{{IntervalShootingStartTypePreferenceKey, 2},
                           {IntervalShootingStartSpecificDatePreferenceKey, now.addSecs(-60)}}
            << 0 << false << "Interval shooting start date error title" << "Interval shooting start date error body";
        QTest::newRow("0 frames") << QVariantMap{{IntervalShootingEndAfterNumberOfFramesPreferenceKey, 0}} << 0 << false
                                  << "Interval shooting invalid num of frames error title"
                                  << "Interval shooting invalid num of frames error body";
        // Zero frames is refused even when the run ends at a date.
        QTest::newRow("0 frames, end at a date")
            << QVariantMap{{IntervalShootingEndTypePreferenceKey, 1},
                           {IntervalShootingEndAfterNumberOfFramesPreferenceKey, 0},
                           {IntervalShootingEndSpecificDatePreferenceKey, now.addSecs(3600)}}
            << 0 << false << "Interval shooting invalid num of frames error title"
            << "Interval shooting invalid num of frames error body";
        QTest::newRow("Tv 2'' at 1 s") << QVariantMap{{IntervalShootingTimeBeetweenFramesPreferenceKey, 1}} << 0x30 << false
                                       << "Interval shooting invalid interval error title"
                                       << "Interval shooting invalid tv interval error body";
        // A 30 s bulb exposure with a 30 s interval is refused: equal is not enough room.
        QTest::newRow("bulb 30 s at 30 s")
            << QVariantMap{{IntervalShootingTimeBeetweenFramesPreferenceKey, 30}, {BulbShootingMaximumTimePreferenceKey, 30.0}}
            << 0 << true << "Interval shooting invalid interval error title"
            << "Interval shooting invalid tv interval error body";
    }

    void alerts()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(int, tv);
        QFETCH(bool, bulbMode);
        QFETCH(QString, title);
        QFETCH(QString, body);
        // Twice: a stored start type makes the pane reset the end type and move the start date,
        // so the row's values are stored again once the types are in place.
        for (int pass = 0; pass < 2; ++pass) {
            for (auto it = settings.cbegin(); it != settings.cend(); ++it)
                preferences().setValue(it.key(), it.value());
        }
        // Zero leaves the simulated camera's own shutter setting.
        if (tv)
            camera()->setTv(tv);
        camera()->setIsCameraInBulbMode(bulbMode);
        pane()->startButton()->click();
        // A second alert from another check would make the lists differ.
        QCOMPARE(m_alerts.alerts, (Alerts{{LocalizedString(qPrintable(title)), LocalizedString(qPrintable(body))}}));
        // A refused start reaches neither the run starter nor analytics.
        QVERIFY(m_runs.isEmpty());
        QVERIFY(m_events.isEmpty());
    }

    // The event name says "Infinite" for the weekday schedule and "bulb" in bulb mode.
    void startAsksForTheRun_data()
    {
        QTest::addColumn<int>("startType");
        QTest::addColumn<int>("endType");
        QTest::addColumn<bool>("bulbMode");
        QTest::addColumn<QString>("event");
        QTest::newRow("5 shots at 3 s") << 0 << 0 << false << "Interval shooting started";
        QTest::newRow("bulb") << 0 << 0 << true << "Interval bulb shooting started";
        QTest::newRow("weekdays") << 3 << 2 << false << "Infinite interval shooting started";
        QTest::newRow("weekdays, bulb") << 3 << 2 << true << "Infinite interval bulb shooting started";
    }

    void startAsksForTheRun()
    {
        QFETCH(int, startType);
        QFETCH(int, endType);
        QFETCH(bool, bulbMode);
        QFETCH(QString, event);
        preferences().setValue(IntervalShootingStartTypePreferenceKey, startType);
        preferences().setValue(IntervalShootingEndTypePreferenceKey, endType);
        preferences().setValue(IntervalShootingEndAfterNumberOfFramesPreferenceKey, 5);
        preferences().setValue(IntervalShootingTimeBeetweenFramesPreferenceKey, 3);
        // Becomes run.exposure only in bulb mode; otherwise the plan carries 0.0.
        preferences().setValue(BulbShootingMaximumTimePreferenceKey, 2.0);
        preferences().setValue(IntervalShootingDaysOfWeekPreferenceKey, QVariant::fromValue(QList<int>{6, 7}));
        const QTime windowStart(21, 30);
        if (startType == 3)
            preferences().setValue(IntervalShootingStartSpecificDatePreferenceKey, QDateTime(QDate(2026, 1, 5), windowStart));
        camera()->setTv(bulbMode ? 0x0C : 0x70);
        camera()->setIsCameraInBulbMode(bulbMode);

        // Bracketing the click gives the window the computed start date must fall in.
        const QDateTime before = TimeSource::now();
        pane()->startButton()->click();
        const QDateTime after = TimeSource::now();
        // On failure the first alert's body is printed.
        QVERIFY2(m_alerts.alerts.isEmpty(), qPrintable(m_alerts.alerts.value(0).second));
        QCOMPARE(m_runs.size(), 1);
        const IntervalRunPlan run = m_runs.first();
        QCOMPARE(run.numOfShots, 5);
        QCOMPARE(run.framesInterval, 3.0);
        QCOMPARE(run.isBulb, bulbMode);
        QCOMPARE(run.exposure, bulbMode ? 2.0 : 0.0);
        QCOMPARE(run.isWeekdaySchedule, startType == 3);
        if (startType == 3) {
            QCOMPARE(run.daysOfWeek, (QList<int>{6, 7}));
            QCOMPARE(run.startTime, windowStart);
        } else {
            // Start "now" is one second ahead.
            QVERIFY(run.startDate >= before.addSecs(1) && run.startDate <= after.addSecs(1));
        }
        QCOMPARE(m_events.size(), 1);
        QCOMPARE(m_events.first().first, event);
        // Attributes are compared as text: 5 frames gives "5", 3 seconds "3".
        QCOMPARE(m_events.first().second.value(QStringLiteral("Num of Shots")).toString(), QStringLiteral("5"));
        QCOMPARE(m_events.first().second.value(QStringLiteral("Interval")).toString(), QStringLiteral("3"));
    }

    // A starter that returns false gets a notice on the status line, and no event is logged.
    void refusedRunIsToldAndNotCounted()
    {
        pane()->setRunStarter([](CameraModel &, const IntervalRunPlan &) { return false; });
        pane()->startButton()->click();
        QVERIFY(m_events.isEmpty());
        QVERIFY(m_panel->statusLabelController()->isErrorShown());
        QCOMPARE(m_panel->statusLabelController()->errorMessage(), LocalizedString("Interval shooting not started notice"));
    }

    void progressAndButtonsFollowTheRun()
    {
        CameraModel *model = camera();
        QVERIFY(pane()->startButton()->isEnabled());
        QVERIFY(!pane()->stopButton()->isEnabled());

        model->setIsIntervalShootingInProgress(true);
        model->setIntervalShootingNumOfTakenShots(3);
        model->setIntervalShootingNumOfFailedShots(1);
        // The largest int, which the pane shows as "unlimited".
        model->setIntervalShootingNumOfShotsLeft(2147483647);
        // 3725.6 s is 1 h, 2 min and 5.6 s; the fraction is dropped, giving 01:02:05.
        model->setIntervalShootingSecondsLeftToNextShot(3725.6);
        QCOMPARE(pane()->takenShotsLabel()->text(), QStringLiteral("3"));
        QCOMPARE(pane()->failedShotsLabel()->text(), QStringLiteral("1"));
        QCOMPARE(pane()->shotsLeftLabel()->text(), QStringLiteral("unlimited"));
        QCOMPARE(pane()->nextShotLabel()->text(), QStringLiteral("01:02:05"));
        // A run in progress: no second start, and the settings show the run.
        QVERIFY(!pane()->startButton()->isEnabled());
        QVERIFY(pane()->stopButton()->isEnabled());
        QVERIFY(!pane()->settingsView()->isEnabled());

        // Stop only asks the run to end: the model waits to stop and Stop stays disabled
        // meanwhile.
        pane()->stopButton()->click();
        QVERIFY(model->isIntervalShootingWaitingToStop());
        QVERIFY(!pane()->stopButton()->isEnabled());

        model->setIntervalShootingNumOfShotsLeft(12);
        QCOMPARE(pane()->shotsLeftLabel()->text(), QStringLiteral("12"));
        // Waiting cleared first, then the run ends, in the order a finishing run reports them.
        model->setIsIntervalShootingWaitingToStop(false);
        model->setIsIntervalShootingInProgress(false);
        QVERIFY(pane()->startButton()->isEnabled());
        QVERIFY(pane()->settingsView()->isEnabled());
        // The counts stay; no countdown without a run.
        QCOMPARE(pane()->shotsLeftLabel()->text(), QStringLiteral("12"));
        // Without a run in progress the countdown is blank.
        QVERIFY(pane()->nextShotLabel()->text().isEmpty());
    }

    // Start hands the run to the camera model, which shoots it on the simulated body: the counts
    // move, the settings are locked meanwhile, and Stop ends a long run early.
    void aRunFromThePaneShootsAndStops()
    {
        // With no starter, Start reaches the camera model and the simulated body really shoots.
        pane()->setRunStarter(nullptr);
        // The pictures stay on the card: nobody here takes them in.
        camera()->setImageDownloadDestination(kEdsSaveTo_Camera);
        // Waits until the new destination is reported back by the camera, up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(camera()->imageDownloadDestination(), int(kEdsSaveTo_Camera), 10000);
        preferences().setValue(IntervalShootingStartTypePreferenceKey, 0);
        preferences().setValue(IntervalShootingEndAfterNumberOfFramesPreferenceKey, 2);
        preferences().setValue(IntervalShootingTimeBeetweenFramesPreferenceKey, 1);
        // Two frames one second apart: 100 ms of real time at this scale.
        pane()->startButton()->click();
        QVERIFY(m_alerts.alerts.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(camera()->isIntervalShootingInProgress(), 10000);
        QVERIFY(!pane()->settingsView()->isEnabled());
        // Up to 20 s for both frames and the run's end.
        QTRY_VERIFY_WITH_TIMEOUT(!camera()->isIntervalShootingInProgress(), 20000);
        QCOMPARE(pane()->takenShotsLabel()->text(), QStringLiteral("2"));
        QCOMPARE(pane()->failedShotsLabel()->text(), QStringLiteral("0"));
        QCOMPARE(pane()->shotsLeftLabel()->text(), QStringLiteral("0"));
        QVERIFY(pane()->startButton()->isEnabled());

        // A long run, so Stop is sure to end it early.
        preferences().setValue(IntervalShootingEndAfterNumberOfFramesPreferenceKey, 1000);
        pane()->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(camera()->isIntervalShootingInProgress(), 10000);
        // Shots come 50 ms apart at this time scale: the count may pass 1 between two looks.
        QTRY_VERIFY_WITH_TIMEOUT(pane()->takenShotsLabel()->text().toInt() >= 1, 20000);
        pane()->stopButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!camera()->isIntervalShootingInProgress(), 10000);
        // Fewer than 1000 shots proves Stop cut the run short.
        QVERIFY(pane()->takenShotsLabel()->text().toInt() < 1000);
        QVERIFY(pane()->startButton()->isEnabled());
    }

    // Errors in the camera library's domain reach the status line; the program's own do not.
    void cameraLibraryErrorsReachTheStatusLine_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("shown");
        QTest::newRow("camera library") << CanonSDKErrorDomainName << true;
        QTest::newRow("the program's own") << KorvelleErrorDomainName << false;
    }

    void cameraLibraryErrorsReachTheStatusLine()
    {
        QFETCH(QString, domain);
        QFETCH(bool, shown);
        // The same code and text in both rows, so only the domain decides.
        const Error error(domain, 0x81, QStringLiteral("The camera is busy."));
        NotificationCenter::defaultCenter().post(CameraModelErrorNotificationString, camera(),
                                                 {{CameraModelErrorNotificationDictionaryKeyString, QVariant::fromValue(error)}});
        // Checked straight after posting: the panel handles the notification before post returns.
        QCOMPARE(m_panel->statusLabelController()->isErrorShown(), shown);
        if (shown)
            QCOMPARE(m_panel->statusLabelController()->errorMessage(), error.localizedDescription());
    }

private:
    // The id returned when init attaches the simulated camera.
    int m_cameraId = 0;
};

// QTEST_MAIN creates a full application object, which the pane's widgets need.
QTEST_MAIN(tst_IntervalShootingViewController)
#include "tst_IntervalShootingViewController.moc"
