/*
 * Checks the weekday schedule's date arithmetic and the run's shot-count helpers, all in the
 * Europe/Berlin zone so that the daylight-saving changes fall on known dates. initTestCase must
 * run first: the local() dates below are only read in that zone once it has run. The data-driven
 * cases feed selected days, start time, shots per day, interval and "now" into
 * calculateNextShotDate and compare instants. Another case steps from windowStart shot by shot to
 * count a whole window. The rest cover weekday number conversions and their assertion messages,
 * and CameraModel's shot counts for a span or a daily window.
 */
#include "CameraModel.h"
#include "Commands/IntervalWeekDaysShootingStartCommand.h"
#include "KorvelleAssert.h"

#include <QtTest>
#include <ctime>

using Schedule = IntervalWeekDaysShootingStartCommand;

// The weekday schedule's dates in a zone with daylight-saving time (Europe/Berlin: clocks go
// forward at 02:00 on 29 March 2026 and back at 03:00 on 25 October 2026), and the shot counts
// of the run's start and end choices.
class TestIntervalSchedule : public QObject
{
    Q_OBJECT

    static QDateTime local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }
    // Used for the expected dates around the clock changes, where a local clock time is skipped or
    // shown twice and only a UTC instant is unambiguous.
    static QDateTime utc(int y, int mo, int d, int h, int mi)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
    }

private slots:
    void initTestCase()
    {
        // Without TZ and tzset the process's local time would be the machine's zone, and the
        // daylight-saving rows would compare against the wrong instants.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void nextShotDate_data()
    {
        // Days use 1 for Monday through 7 for Sunday, as the workdays list and the Wednesday check
        // in dayNumbers show.
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<QTime>("startTime");
        QTest::addColumn<int>("shotsEachDay");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expected");
        const QList<int> workdays{1, 2, 3, 4, 5};
        const QList<int> everyDay{1, 2, 3, 4, 5, 6, 7};
        // 7 January 2026 is a Wednesday.
        QTest::newRow("before the window: its start") << workdays << QTime(9, 0) << 8 << 3600.0
                                                      << local(2026, 1, 7, 8, 0) << local(2026, 1, 7, 9, 0);
        // A "now" equal to a shot's time counts as that shot taken, so the next one is 10:00.
        QTest::newRow("at the window's start: one interval on") << workdays << QTime(9, 0) << 8 << 3600.0
                                                               << local(2026, 1, 7, 9, 0) << local(2026, 1, 7, 10, 0);
        QTest::newRow("inside the window") << workdays << QTime(9, 0) << 8 << 3600.0 << local(2026, 1, 6, 12, 30)
                                           << local(2026, 1, 6, 13, 30);
        // 9:00 plus 7 × 3600 s is 16:00, the eighth and last shot, so the next shot is Thursday's
        // start.
        QTest::newRow("at the last shot: the next day") << workdays << QTime(9, 0) << 8 << 3600.0
                                                        << local(2026, 1, 7, 16, 0) << local(2026, 1, 8, 9, 0);
        QTest::newRow("Friday evening: Monday") << workdays << QTime(9, 0) << 8 << 3600.0 << local(2026, 1, 9, 18, 0)
                                                << local(2026, 1, 12, 9, 0);
        // 5 January 2026 is a Monday and only Mondays are selected, so the next window is 12
        // January.
        QTest::newRow("only today, after its window: next week") << QList<int>{1} << QTime(9, 0) << 8 << 3600.0
                                                                  << local(2026, 1, 5, 20, 0) << local(2026, 1, 12, 9, 0);
        QTest::newRow("one shot a day: the next day's start") << everyDay << QTime(9, 0) << 1 << 3600.0
                                                              << local(2026, 1, 7, 9, 0) << local(2026, 1, 8, 9, 0);
        // The window 22:00 + 23 × 600 s ends at 01:50, so 00:10 on the 7th still belongs to the
        // 6th's window.
        QTest::newRow("after midnight, inside last night's window") << everyDay << QTime(22, 0) << 24 << 600.0
                                                                    << local(2026, 1, 7, 0, 10) << local(2026, 1, 7, 0, 20);
        // 6 January is a Tuesday: its window runs to 01:50 on Wednesday, so shots go on past
        // midnight although Wednesday is not selected.
        QTest::newRow("window of a day that is selected, the next day not") << QList<int>{2} << QTime(22, 0) << 24 << 600.0
                                                                            << local(2026, 1, 7, 1, 0) << local(2026, 1, 7, 1, 10);
        QTest::newRow("Sunday's night window into Monday") << QList<int>{7} << QTime(23, 0) << 6 << 1800.0
                                                           << local(2026, 1, 12, 0, 30) << local(2026, 1, 12, 1, 0);
        // 09:00 CEST on 29 March is 07:00 UTC; the gap from 10:00 the day before is 23 hours, not
        // 24.
        QTest::newRow("spring forward: same clock time") << everyDay << QTime(9, 0) << 1 << 600.0
                                                         << local(2026, 3, 28, 10, 0) << utc(2026, 3, 29, 7, 0);
        QTest::newRow("fall back: same clock time") << everyDay << QTime(9, 0) << 1 << 600.0
                                                    << local(2026, 10, 24, 10, 0) << utc(2026, 10, 25, 8, 0);
        // 02:30 does not exist on 29 March; 01:30 UTC is 03:30 CEST, an hour later on the clock.
        QTest::newRow("start time skipped by the clocks: an hour later") << everyDay << QTime(2, 30) << 1 << 600.0
                                                                         << local(2026, 3, 28, 12, 0) << utc(2026, 3, 29, 1, 30);
        // 02:30 on 25 October happens at 00:30 UTC (CEST) and again at 01:30 UTC (CET); the first
        // is expected.
        QTest::newRow("start time shown twice: the first") << everyDay << QTime(2, 30) << 1 << 600.0
                                                           << local(2026, 10, 24, 12, 0) << utc(2026, 10, 25, 0, 30);
    }
    void nextShotDate()
    {
        QFETCH(QList<int>, days);
        QFETCH(QTime, startTime);
        QFETCH(int, shotsEachDay);
        QFETCH(double, interval);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expected);
        const QDateTime next = Schedule::calculateNextShotDate(now, days, startTime, shotsEachDay, interval);
        // Both sides are converted to UTC so a local-time result is checked as an instant against
        // a UTC expectation.
        QCOMPARE(next.toUTC(), expected.toUTC());
    }

    // Stepping from a window's start shot by shot, as a run does, gives the day's shots in full,
    // also when the window runs past midnight or across a change of the clocks.
    void shotsInOneWindow_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("startTime");
        QTest::addColumn<int>("shotsEachDay");
        QTest::addColumn<double>("interval");
        QTest::newRow("evening to after midnight") << QDate(2026, 1, 6) << QTime(22, 0) << 24 << 600.0;
        QTest::newRow("workday") << QDate(2026, 1, 7) << QTime(9, 0) << 8 << 3600.0;
        // 23:00 + 29 × 600 s runs to 03:50, across the hour that the clocks skip or repeat.
        QTest::newRow("night of spring forward") << QDate(2026, 3, 28) << QTime(23, 0) << 30 << 600.0;
        QTest::newRow("night of fall back") << QDate(2026, 10, 24) << QTime(23, 0) << 30 << 600.0;
    }
    void shotsInOneWindow()
    {
        QFETCH(QDate, day);
        QFETCH(QTime, startTime);
        QFETCH(int, shotsEachDay);
        QFETCH(double, interval);
        const QList<int> everyDay{1, 2, 3, 4, 5, 6, 7};
        // The window's first shot is the starting point, so the count begins at one.
        QDateTime shot = Schedule::windowStart(day, startTime);
        int shots = 1;
        for (;;) {
            const QDateTime next = Schedule::calculateNextShotDate(shot, everyDay, startTime, shotsEachDay, interval);
            // A step that is not exactly one interval in real seconds means the schedule jumped to
            // the next day's window, so the day's shots are done.
            if (shot.secsTo(next) != qint64(interval))
                break;
            shot = next;
            ++shots;
        }
        QCOMPARE(shots, shotsEachDay);
    }

    void dayNumbers()
    {
        // Weekday calendar units count Sunday as 1 and Monday as 2; days of week count Monday as 1
        // and Sunday as 7.
        QCOMPARE(Schedule::dayOfWeekFromWeekdayCalendarUnit(1), 7);
        QCOMPARE(Schedule::dayOfWeekFromWeekdayCalendarUnit(2), 1);
        QCOMPARE(Schedule::weekdayCalendarUnitFromDayOfWeek(7), 1);
        QCOMPARE(Schedule::weekdayCalendarUnitFromDayOfWeek(1), 2);
        QStringList failures;
        KorvelleAssert::setHandler([&](const AssertionFailure &failure) { failures << failure.message; });
        Schedule::weekdayCalendarUnitFromDayOfWeek(0);
        Schedule::weekdayCalendarUnitFromDayOfWeek(8);
        Schedule::dayOfWeekFromWeekdayCalendarUnit(8);
        KorvelleAssert::resetHandler();
        QCOMPARE(failures, (QStringList{"Illegal day of week 0", "Illegal day of week 8", "Illegal weekday number 8"}));
        // Wednesday 7 January: Wednesday is today, Monday next week.
        QCOMPARE(Schedule::dateOfTheNearestFutureDayOfWeek(3, local(2026, 1, 7, 15, 0)), local(2026, 1, 7, 0, 0));
        // Monday is already past in this week, so the result is the next Monday's midnight.
        QCOMPARE(Schedule::dateOfTheNearestFutureDayOfWeek(1, local(2026, 1, 7, 15, 0)), local(2026, 1, 12, 0, 0));
    }

    void noDaysNoDate()
    {
        // With no selected days there is no next date, and the result is an invalid QDateTime.
        QVERIFY(!Schedule::calculateNextShotDate(local(2026, 1, 7, 8, 0), {}, QTime(9, 0), 8, 3600).isValid());
    }

    void numOfShots_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("shots");
        const QDateTime start = local(2026, 1, 7, 12, 0);
        // 95 s / 10 s truncates to 9 shots.
        QTest::newRow("95 s at 10 s") << start << start.addSecs(95) << 10.0 << 9;
        QTest::newRow("end before start") << start << start.addSecs(-95) << 10.0 << 0;
        // An interval below one second gives no shots rather than a huge count.
        QTest::newRow("half a second is no usable interval") << start << start.addSecs(95) << 0.5 << 0;
        // A five-thousand-year span is capped at the model's maximum number of shots.
        QTest::newRow("far away end is clamped") << start << start.addYears(5000) << 1.0
                                                 << CameraModel::IntervalShootingMaximumNumOfShots;
    }
    void numOfShots()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(double, interval);
        QFETCH(int, shots);
        QCOMPARE(CameraModel::intervalShootingNumOfShots(start, end, interval), shots);
    }

    void numOfShotsEachDay_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("shots");
        // The window wraps midnight: 22:00 to 02:00 is 14400 s, and 14400 / 600 = 24.
        QTest::newRow("22:00 to 02:00 at 600 s") << QTime(22, 0) << QTime(2, 0) << 600.0 << 24;
        // 600 s / 240 s is 2.5, rounded up to 3, unlike the span count above, which truncates.
        QTest::newRow("rounded up") << QTime(9, 0) << QTime(9, 10) << 240.0 << 3;
        QTest::newRow("interval below a second") << QTime(9, 0) << QTime(10, 0) << 0.5 << 0;
    }
    void numOfShotsEachDay()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(double, interval);
        QFETCH(int, shots);
        QCOMPARE(CameraModel::intervalShootingNumOfShotsEachDay(start, end, interval), shots);
    }
};

QTEST_GUILESS_MAIN(TestIntervalSchedule)
#include "tst_IntervalSchedule.moc"
