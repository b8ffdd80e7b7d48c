/*
 * Tests TimeSource, a process-wide program clock whose scale turns program seconds into real
 * milliseconds. sleep, sleepUnlessCancelled and singleShot wait the scaled real time, and now()
 * advances by the unscaled program time, optionally counted from a chosen start. Scale and clock
 * start are shared static state, so cleanup restores both after every test to keep the tests
 * independent.
 */
#include "TimeSource.h"

#include <QElapsedTimer>
#include <QtTest>
#include <limits>
#include <thread>

class TimeSourceTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this after each test function, so a scale or start set by one test never reaches
    // the next.
    void cleanup()
    {
        TimeSource::setScale(1.0);
        TimeSource::setClockStart({});
    }

    // Program seconds times scale gives real milliseconds: 3.0 × 0.05 = 0.15 s = 150 ms. A
    // positive result under 1 ms (0.001 × 0.05) rounds up to 1. Negative and NaN give 0, and 1e12
    // s is clamped to the int maximum.
    void realMilliseconds_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("real time") << 1.0 << 3.0 << 3000;
        QTest::newRow("twenty times faster") << 0.05 << 3.0 << 150;
        QTest::newRow("tiny positive is at least 1") << 0.05 << 0.001 << 1;
        QTest::newRow("zero") << 0.05 << 0.0 << 0;
        QTest::newRow("negative") << 1.0 << -5.0 << 0;
        QTest::newRow("not a number") << 1.0 << qQNaN() << 0;
        QTest::newRow("beyond int") << 1.0 << 1e12 << std::numeric_limits<int>::max();
    }
    void realMilliseconds()
    {
        QFETCH(double, scale);
        QFETCH(double, seconds);
        QFETCH(int, milliseconds);
        TimeSource::setScale(scale);
        QCOMPARE(TimeSource::realMilliseconds(seconds), milliseconds);
    }

    void invalidScalesAreIgnored()
    {
        TimeSource::setScale(0.5);
        // Zero, negative and NaN scales are rejected, and the previous 0.5 stays in force.
        for (double bad : {0.0, -1.0, qQNaN()}) {
            TimeSource::setScale(bad);
            QCOMPARE(TimeSource::scale(), 0.5);
        }
    }

    void scaledSleepAdvancesTheProgramClock()
    {
        // At scale 0.01, sleeping 2 program seconds should cost about 20 real milliseconds while
        // now() moves by 2000.
        TimeSource::setScale(0.01);
        const QDateTime before = TimeSource::now();
        QElapsedTimer real;
        real.start();
        TimeSource::sleep(2.0);
        // At least the asked-for program time has passed, in a fraction of it in real time.
        QVERIFY(before.msecsTo(TimeSource::now()) >= 2000);
        QVERIFY(real.elapsed() >= 20);
    }

    void clockStartRunsOnFromTheChosenDateAcrossScaleChanges()
    {
        // Starting one minute before midnight, a 120 program-second sleep must carry now() into
        // the next day.
        const QDateTime start(QDate(2026, 10, 24), QTime(23, 59));
        TimeSource::setScale(0.01);
        TimeSource::setClockStart(start);
        QVERIFY(qAbs(start.msecsTo(TimeSource::now())) < 1000);
        TimeSource::sleep(120.0);
        const QDateTime afterSleep = TimeSource::now();
        QVERIFY(start.msecsTo(afterSleep) >= 120000);
        QCOMPARE(afterSleep.date(), QDate(2026, 10, 25));
        // A new scale does not put the clock back to the real time.
        TimeSource::setScale(0.02);
        QVERIFY(afterSleep.msecsTo(TimeSource::now()) >= 0);
        // Under 60000 ms shows the clock continued from afterSleep rather than jumping when the
        // scale changed.
        QVERIFY(afterSleep.msecsTo(TimeSource::now()) < 60000);
        // An empty start puts now() back onto the real clock.
        TimeSource::setClockStart({});
        QVERIFY(qAbs(QDateTime::currentDateTime().msecsTo(TimeSource::now())) < 1000);
    }

    // The other thread cancels after 0.05 program seconds (scale 1 after cleanup). A false result
    // means cancelled, true means the full time ran, and a NaN duration returns true at once.
    void cancelledSleepReturnsEarly()
    {
        std::atomic<bool> cancelled{false};
        std::thread canceller([&] {
            TimeSource::sleep(0.05);
            cancelled = true;
        });
        // Without the cancellation this would wait for an hour.
        QCOMPARE(TimeSource::sleepUnlessCancelled(3600, cancelled), false);
        canceller.join();
        cancelled = false;
        QCOMPARE(TimeSource::sleepUnlessCancelled(0.01, cancelled), true);
        QCOMPARE(TimeSource::sleepUnlessCancelled(qQNaN(), cancelled), true);
    }

    void singleShotRunsOnTheContextThreadAfterTheScaledDelay()
    {
        TimeSource::setScale(0.01);
        QObject context;
        QThread *ranOn = nullptr;
        // 5 program seconds at scale 0.01 is about 50 real ms. The callback must not run
        // synchronously, and QTRY_VERIFY_WITH_TIMEOUT spins the event loop until it fires on the
        // context's thread.
        TimeSource::singleShot(5.0, &context, [&] { ranOn = QThread::currentThread(); });
        QVERIFY(!ranOn);
        QTRY_VERIFY_WITH_TIMEOUT(ranOn != nullptr, 2000);
        QCOMPARE(ranOn, QThread::currentThread());
    }
};

// Generates a main with a QCoreApplication only, since no GUI is needed.
QTEST_GUILESS_MAIN(TimeSourceTest)
#include "tst_TimeSource.moc"
