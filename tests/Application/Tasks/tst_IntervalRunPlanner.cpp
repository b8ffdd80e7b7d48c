/*
 * Checks the interval-run planner, which reads the interval pane's stored settings at a fixed
 * moment and either names the first check that fails or builds the run to send to the camera. Each
 * test uses a fresh preference file in a temporary folder with no registered defaults, so only the
 * values stored by the test count. The checks rows vary start and end type, stored dates relative
 * to now, frames, interval, delay, shutter and bulb settings, and expect an alert body key or
 * none. The plans rows check the run's start date, shot count, clamping, whole-second interval and
 * weekday fields.
 */
#include "IntervalRunPlanner.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QTemporaryDir>
#include <QtTest>

// From the interval pane's stored settings to the checks' verdict and the run the camera is
// asked for, at a fixed moment.
class tst_IntervalRunPlanner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Recreated in init around a file removed just before, so no value carries over between rows.
    std::unique_ptr<PreferenceStore> m_preferences;
    // A Wednesday morning.
    const QDateTime m_now = QDateTime(QDate(2026, 3, 4), QTime(8, 0, 0));

    // Writes straight into the test's own store, with no defaults behind it.
    void store(const QString &key, const QVariant &value) { m_preferences->setValue(key, value); }

private slots:
    void init()
    {
        // No registered defaults: with them a stored fraction would read as the whole-second
        // default, and the planner must stand on its own against any stored number.
        const QString path = m_dir.filePath(QStringLiteral("planner.conf"));
        // The previous store is released before its file is removed and a new store opened on the
        // same path.
        m_preferences.reset();
        QFile::remove(path);
        m_preferences = std::make_unique<PreferenceStore>(path);
        // Start type 1 starts after the delay and end type 0 ends after a number of frames, as the
        // plans rows show; the dates are 60 s and 3600 s after now.
        store(IntervalShootingStartTypePreferenceKey, 1);
        store(IntervalShootingEndTypePreferenceKey, 0);
        store(IntervalShootingStartSpecificDatePreferenceKey, m_now.addSecs(60));
        store(IntervalShootingEndSpecificDatePreferenceKey, m_now.addSecs(3600));
    }

    void checks_data()
    {
        QTest::addColumn<int>("startType");
        QTest::addColumn<int>("endType");
        QTest::addColumn<int>("startOffset"); // stored start date, seconds from now
        QTest::addColumn<int>("endOffset");   // stored end date, seconds from now
        QTest::addColumn<int>("frames");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("delay");
        QTest::addColumn<double>("shutter");
        QTest::addColumn<bool>("bulbMode");
        QTest::addColumn<double>("bulbMaximum");
        QTest::addColumn<QString>("body"); // empty: the run may start

        // An empty expected body means no check fails.
        const QString passes;
        QTest::newRow("ordinary settings pass") << 1 << 0 << 60 << 3600 << 10 << 10.0 << 10 << 0.008 << false << 10.0 << passes;
        QTest::newRow("start date a minute ago") << 2 << 0 << -60 << 3600 << 10 << 10.0 << 10 << 0.008 << false << 10.0
                                                 << "Interval shooting start date error body";
        // Start type 0 ignores the stored start date, so a date a minute in the past still passes.
        QTest::newRow("past start date, but start now") << 0 << 0 << -60 << 3600 << 10 << 10.0 << 10 << 0.008 << false << 10.0 << passes;
        QTest::newRow("end date passed") << 0 << 1 << 60 << -1 << 10 << 10.0 << 10 << 0.008 << false << 10.0
                                         << "Interval shooting end date error body";
        // Start type 2 at now+7200 with end type 1 at now+3600 puts the end before the start.
        QTest::newRow("end before start") << 2 << 1 << 7200 << 3600 << 10 << 10.0 << 10 << 0.008 << false << 10.0
                                          << "Interval shooting end date earlier than start date body";
        QTest::newRow("0 frames") << 0 << 0 << 60 << 3600 << 0 << 10.0 << 10 << 0.008 << false << 10.0
                                  << "Interval shooting invalid num of frames error body";
        // Checked whatever the end type.
        QTest::newRow("0 frames, end at a date") << 0 << 1 << 60 << 3600 << 0 << 10.0 << 10 << 0.008 << false << 10.0
                                                 << "Interval shooting invalid num of frames error body";
        QTest::newRow("interval 0") << 0 << 0 << 60 << 3600 << 10 << 0.0 << 10 << 0.008 << false << 10.0
                                    << "Interval shooting invalid interval error body";
        // 0.5 truncates to a whole interval of 0 s, which gets its own message, unlike an interval
        // of exactly 0.
        QTest::newRow("interval 0.5 is no whole second") << 0 << 0 << 60 << 3600 << 10 << 0.5 << 10 << 0.008 << false << 10.0
                                                         << "Interval shooting interval below one second body";
        // An interval of 1 s is shorter than a 2 s exposure, so the shutter check fails.
        QTest::newRow("Tv 2'' at 1 s") << 0 << 0 << 60 << 3600 << 10 << 1.0 << 10 << 2.0 << false << 10.0
                                       << "Interval shooting invalid tv interval error body";
        // The run waits whole seconds: 1.9 is an interval of 1 s, too short for 1.5 s exposures.
        QTest::newRow("Tv 1''5 at 1.9 s") << 0 << 0 << 60 << 3600 << 10 << 1.9 << 10 << 1.5 << false << 10.0
                                          << "Interval shooting invalid tv interval error body";
        QTest::newRow("negative delay") << 1 << 0 << 60 << 3600 << 10 << 10.0 << -1 << 0.008 << false << 10.0
                                        << "Interval shooting invalid delay error body";
        // The bulb maximum must be strictly shorter than the interval: 30 s in a 30 s interval
        // fails, 29 s passes.
        QTest::newRow("bulb 30 s at 30 s") << 0 << 0 << 60 << 3600 << 10 << 30.0 << 10 << 0.0 << true << 30.0
                                           << "Interval shooting invalid tv interval error body";
        QTest::newRow("bulb 29 s at 30 s") << 0 << 0 << 60 << 3600 << 10 << 30.0 << 10 << 0.0 << true << 29.0 << passes;
        // The bulb check comes after the others.
        QTest::newRow("bulb, and 0 frames") << 0 << 0 << 60 << 3600 << 0 << 30.0 << 10 << 0.0 << true << 30.0
                                            << "Interval shooting invalid num of frames error body";
        // Starting now (with the 1 s lead the plans rows show) and ending at now+5 leaves less
        // than one 10 s interval, so the end is too close.
        QTest::newRow("end within one interval") << 0 << 1 << 0 << 5 << 10 << 10.0 << 10 << 0.008 << false << 10.0
                                                 << "Interval shooting end date too close body";
    }

    void checks()
    {
        QFETCH(int, startType);
        QFETCH(int, endType);
        QFETCH(int, startOffset);
        QFETCH(int, endOffset);
        QFETCH(int, frames);
        QFETCH(double, interval);
        QFETCH(int, delay);
        QFETCH(double, shutter);
        QFETCH(bool, bulbMode);
        QFETCH(double, bulbMaximum);
        QFETCH(QString, body);
        store(IntervalShootingStartTypePreferenceKey, startType);
        store(IntervalShootingEndTypePreferenceKey, endType);
        store(IntervalShootingStartSpecificDatePreferenceKey, m_now.addSecs(startOffset));
        store(IntervalShootingEndSpecificDatePreferenceKey, m_now.addSecs(endOffset));
        store(IntervalShootingEndAfterNumberOfFramesPreferenceKey, frames);
        store(IntervalShootingTimeBeetweenFramesPreferenceKey, interval);
        store(IntervalShootingStartAfterIntervalInSecondsPreferenceKey, delay);
        // The shutter and bulb flag are not stored; they go to the planner as the camera's current
        // exposure.
        store(BulbShootingMaximumTimePreferenceKey, bulbMaximum);

        const IntervalRunPlanner planner(*m_preferences, m_now);
        // Only the first failing check is returned, so each row expects a single body key.
        const auto alert = planner.firstFailedCheck({shutter, bulbMode});
        // The alert's body key is compared as text; no alert compares as an empty string.
        QCOMPARE(alert ? QString::fromLatin1(alert->bodyKey) : QString(), body);
        if (!alert) // what passes makes a run of at least one shot, one whole second apart or more
            QVERIFY(planner.plan({shutter, bulbMode})->numOfShots >= 1);
    }

    void plans_data()
    {
        QTest::addColumn<int>("startType");
        QTest::addColumn<int>("endType");
        QTest::addColumn<QDateTime>("storedStart");
        QTest::addColumn<QDateTime>("storedEnd");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QDateTime>("startDate");
        QTest::addColumn<int>("shots");
        QTest::addColumn<bool>("clamped");

        // A fixed time an hour after now, used as the stored start and end in most rows.
        const QDateTime nine = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
        // Starting now gives a start date one second after the planning moment.
        QTest::newRow("now, 10 frames") << 0 << 0 << nine << nine << 10.0 << m_now.addSecs(1) << 10 << false;
        // Start type 1 waits the delay stored below, 25 s.
        QTest::newRow("after the delay") << 1 << 0 << nine << nine << 10.0 << m_now.addSecs(25) << 10 << false;
        QTest::newRow("at a date") << 2 << 0 << nine << nine << 10.0 << nine << 10 << false;
        // With end type 1, 95 s at 10 s intervals gives 9.5, and 9 shots are planned, so a partial
        // interval is dropped.
        QTest::newRow("end 95 s after the start, every 10 s") << 2 << 1 << nine << nine.addSecs(95) << 10.0 << nine << 9 << false;
        // The interval is truncated to 10 s first, so 95 s still gives 9 shots.
        QTest::newRow("interval 10.7 runs at 10") << 2 << 1 << nine << nine.addSecs(95) << 10.7 << nine << 9 << false;
        // A far end date at 1 s intervals would exceed the limit, so the count is set to
        // MaximumNumOfShots and flagged as clamped.
        QTest::newRow("end far away is clamped") << 2 << 1 << nine << QDateTime(QDate(9999, 1, 1), QTime(0, 0)) << 1.0 << nine
                                                 << IntervalRunPlanner::MaximumNumOfShots << true;
        // Start type 3 is the weekday schedule; with end type 2 the stored 10 frames are planned.
        QTest::newRow("weekday, frames each day") << 3 << 2 << nine << nine << 3600.0 << nine << 10 << false;
        // End type 3 at 02:00 after a 22:00 start runs past midnight: 4 hours, or 14400 s, at 600
        // s intervals gives 24 shots.
        QTest::newRow("weekday until 02:00 from 22:00, every 600 s")
            << 3 << 3 << QDateTime(QDate(2026, 3, 4), QTime(22, 0)) << QDateTime(QDate(2026, 3, 4), QTime(2, 0)) << 600.0
            << QDateTime(QDate(2026, 3, 4), QTime(22, 0)) << 24 << false;
        // Here a partial interval counts: 9:00 to 9:25 is 1500 s, 2.5 intervals of 600 s, planned
        // as 3 shots.
        QTest::newRow("weekday until a time, rounded up")
            << 3 << 3 << nine << QDateTime(QDate(2026, 3, 4), QTime(9, 25)) << 600.0 << nine << 3 << false;
    }

    void plans()
    {
        QFETCH(int, startType);
        QFETCH(int, endType);
        QFETCH(QDateTime, storedStart);
        QFETCH(QDateTime, storedEnd);
        QFETCH(double, interval);
        QFETCH(QDateTime, startDate);
        QFETCH(int, shots);
        QFETCH(bool, clamped);
        store(IntervalShootingStartTypePreferenceKey, startType);
        store(IntervalShootingEndTypePreferenceKey, endType);
        store(IntervalShootingStartSpecificDatePreferenceKey, storedStart);
        store(IntervalShootingEndSpecificDatePreferenceKey, storedEnd);
        store(IntervalShootingTimeBeetweenFramesPreferenceKey, interval);
        // The delay and frame count are the same in every row; the 25 s delay is what the "after
        // the delay" row expects.
        store(IntervalShootingStartAfterIntervalInSecondsPreferenceKey, 25);
        store(IntervalShootingEndAfterNumberOfFramesPreferenceKey, 10);
        // The days are stored in the order 5, 1, 3, and the run must keep that order.
        store(IntervalShootingDaysOfWeekPreferenceKey, QVariant::fromValue(QList<int>{5, 1, 3}));

        // An empty exposure means no bulb, as the isBulb check below expects.
        const auto run = IntervalRunPlanner(*m_preferences, m_now).plan({});
        QVERIFY(run);
        QCOMPARE(run->startDate, startDate);
        QCOMPARE(run->numOfShots, shots);
        QCOMPARE(run->isNumOfShotsClamped, clamped);
        // The run's interval is always the stored one with its fraction dropped.
        QCOMPARE(run->framesInterval, std::trunc(interval));
        QCOMPARE(run->isWeekdaySchedule, startType == 3);
        QVERIFY(!run->isBulb);
        if (run->isWeekdaySchedule) {
            QCOMPARE(run->daysOfWeek, (QList<int>{5, 1, 3}));
            // The weekday start time keeps only the hour and minute of the stored start.
            QCOMPARE(run->startTime, QTime(storedStart.time().hour(), storedStart.time().minute()));
        }
    }

    void bulbRunTakesTheStoredMaximum()
    {
        store(IntervalShootingStartTypePreferenceKey, 0);
        store(IntervalShootingEndAfterNumberOfFramesPreferenceKey, 10);
        store(IntervalShootingTimeBeetweenFramesPreferenceKey, 30);
        // Stored as the bulb maximum, which the run must use as its exposure.
        store(BulbShootingMaximumTimePreferenceKey, 20.0);
        // The exposure passed in has shutter 0 and bulb mode on.
        const auto run = IntervalRunPlanner(*m_preferences, m_now).plan({0.0, true});
        QVERIFY(run && run->isBulb);
        QCOMPARE(run->exposure, 20.0);
    }
};

QTEST_GUILESS_MAIN(tst_IntervalRunPlanner)
#include "tst_IntervalRunPlanner.moc"
