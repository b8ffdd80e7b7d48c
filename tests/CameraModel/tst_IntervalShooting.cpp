#include "CameraTestSupport.h"

#include "Commands/BaseIntervalShootingStartCommand.h"
#include "Commands/IntervalShootingStartCommand.h"
#include "Error.h"
#include "IntervalRunJournal.h"
#include "IntervalShootingNotifications.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "ShootingSequences.h"
#include "TimeSource.h"

#include <QScopeGuard>
#include <algorithm>
#include <QTemporaryDir>
#include <QtTest>

using namespace CameraTestSupport;

// Interval runs against the simulated camera: their dates, the busy retries, stopping in every
// phase, the bulb shutter, pictures that stay on the card or never come, a camera that goes
// away and comes back, and a run resumed from its journal.
class TestIntervalShooting : public QObject
{
    Q_OBJECT

    struct Shot
    {
        QDateTime planned;
        QDateTime actual;
        bool ok = false;
        QString reason;
    };

    QTemporaryDir m_journalDirectory;
    int m_cameraId = 0;
    std::shared_ptr<CameraModel> m_model;
    std::shared_ptr<CameraModel> m_secondModel;
    QList<Shot> m_shots;
    QList<Error> m_errors;
    int m_started = 0;
    int m_finished = 0;
    QVariantMap m_lastProgress;

    static constexpr int DestinationCamera = 1;
    static constexpr int DestinationHost = 2;

    void openCamera(bool bulbMode = false, int destination = DestinationHost)
    {
        m_cameraId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPicturesInstantDownloads());
        if (bulbMode)
            CameraSimulator::instance().setModeDial(m_cameraId, 4);
        QVERIFY(openSession(m_model, &CameraModel::areSettingsRead));
        m_model->setImageDownloadDestination(destination);
        QVERIFY(settle(m_model, m_cameraId));
        QCOMPARE(m_model->isCameraInBulbMode(), bulbMode);
        CameraSimulator::instance().clearCallLog(m_cameraId);
        m_shots.clear();
        m_errors.clear();
        m_started = m_finished = 0;
        m_lastProgress.clear();
    }

    QStringList presses(int cameraId = -1) const
    {
        QStringList result;
        for (const QString &call : CameraSimulator::instance().callLog(cameraId < 0 ? m_cameraId : cameraId)) {
            if (call.startsWith("EdsSendCommand(4, 3)") || call.startsWith("EdsSendCommand(4, 65539)"))
                result << call;
        }
        return result;
    }

    int releases() const
    {
        return int(CameraSimulator::instance().callLog(m_cameraId).count("EdsSendCommand(4, 0)"));
    }

    bool waitForFinish(int timeoutMs = 15000)
    {
        return QTest::qWaitFor([this] { return m_finished > 0; }, timeoutMs);
    }

    int progress(const QString &key) const { return m_lastProgress.value(key).toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_journalDirectory.isValid());
        IntervalRunJournal::setDirectoryForTesting(m_journalDirectory.path());
        auto &center = NotificationCenter::defaultCenter();
        center.addObserver(IntervalShootingShotDidEndNotificationName, nullptr, [this](const Notification &n) {
            m_shots << Shot{n.userInfo.value(IntervalShootingShotPlannedDateKey).toDateTime(),
                            n.userInfo.value(IntervalShootingShotActualDateKey).toDateTime(),
                            n.userInfo.value(IntervalShootingShotSucceededKey).toBool(),
                            n.userInfo.value(IntervalShootingShotFailureReasonKey).toString()};
        }, this);
        center.addObserver(IntervalShootingDidStartNotificationName, nullptr, [this](const Notification &) { ++m_started; }, this);
        center.addObserver(IntervalShootingDidFinishNotificationName, nullptr, [this](const Notification &) { ++m_finished; }, this);
        center.addObserver(IntervalShootingProgressNotificationName, nullptr,
                           [this](const Notification &n) { m_lastProgress = n.userInfo; }, this);
        collectErrors(m_errors, this);
    }

    void init()
    {
        TimeSource::setScale(0.05);
        QVERIFY(startLibrary());
        IntervalRunJournal::remove();
    }

    void cleanup()
    {
        stopSequences();
        closeCameras(m_model, m_secondModel);
        TimeSource::setClockStart({});
        TimeSource::setScale(1.0);
    }

    // Three frames ten seconds apart: each shot is planned for its own date, not a date that
    // carries the previous shot's lateness, and is taken close to it.
    void plainRunKeepsToItsDates()
    {
        TimeSource::setScale(0.2);
        openCamera();
        const QDateTime start = TimeSource::now().addSecs(1);
        QVERIFY(m_model->intervalShootingStart(start, 3, 10));
        QVERIFY(waitForFinish());
        QCOMPARE(m_shots.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(m_shots[i].ok, qPrintable(m_shots[i].reason));
            QCOMPARE(m_shots[i].planned, start.addSecs(10 * i));
            const qint64 late = m_shots[i].planned.msecsTo(m_shots[i].actual);
            QVERIFY2(late >= 0 && late < 1000, qPrintable(QString::number(late)));
        }
        QCOMPARE(progress(IntervalShootingProgressNumOfTakenShotsKey), 3);
        QCOMPARE(progress(IntervalShootingProgressNumOfShotsLeftKey), 0);
        QTRY_VERIFY(!m_model->isIntervalShootingInProgress());
        QCOMPARE(m_model->intervalShootingNumOfTakenShots(), 3);
        QCOMPARE(presses().size(), 3);
        QVERIFY(!IntervalRunJournal::hasUnfinishedRun());
    }

    void startsThatAreRefused_data()
    {
        QTest::addColumn<bool>("bulbMode");
        QTest::addColumn<bool>("bulbStart");
        QTest::addColumn<double>("interval");
        QTest::newRow("plain run on a camera in bulb mode") << true << false << 10.0;
        QTest::newRow("bulb run on a camera not in bulb mode") << false << true << 10.0;
        QTest::newRow("interval below a second") << false << false << 0.5;
        QTest::newRow("interval not a number") << false << false << qQNaN();
    }
    void startsThatAreRefused()
    {
        QFETCH(bool, bulbMode);
        QFETCH(bool, bulbStart);
        QFETCH(double, interval);
        openCamera(bulbMode);
        const QDateTime start = TimeSource::now();
        QVERIFY(!(bulbStart ? m_model->intervalBulbShootingStart(start, 3, interval, 1)
                            : m_model->intervalShootingStart(start, 3, interval)));
        QVERIFY(!(bulbStart ? m_model->intervalBulbShootingStart({1, 2, 3}, QTime(9, 0), 3, interval, 1)
                            : m_model->intervalShootingStart({1, 2, 3}, QTime(9, 0), 3, interval)));
        QVERIFY(flushCommands(m_model));
        QCOMPARE(m_started, 0);
        QVERIFY(!ShootingSequences::isAnyRunning());
    }

    // A second run takes the slot: the first ends, and its end leaves the second's state alone.
    void newerRunReplacesTheRunningOne()
    {
        openCamera();
        QVERIFY(m_model->intervalShootingStart(TimeSource::now().addSecs(1000), 5, 10));
        QTRY_VERIFY(m_model->isIntervalShootingInProgress());
        QVERIFY(m_model->intervalShootingStart(TimeSource::now().addSecs(5), 1, 10));
        // The first run's end and the second's start come from two threads, in either order.
        QTRY_VERIFY_WITH_TIMEOUT(m_finished == 1 && m_started == 2, 5000);
        QVERIFY(m_shots.isEmpty());
        QVERIFY(m_model->isIntervalShootingInProgress());
        QVERIFY(ShootingSequences::isAnyRunning());
        QTRY_VERIFY_WITH_TIMEOUT(m_finished == 2, 10000);
        QCOMPARE(m_shots.size(), 1);
        QTRY_VERIFY(!m_model->isIntervalShootingInProgress());
    }

    void noShotsEndsAtOnce()
    {
        openCamera();
        QVERIFY(m_model->intervalShootingStart(TimeSource::now(), 0, 10));
        QVERIFY(waitForFinish());
        QCOMPARE(m_started, 1);
        QVERIFY(m_shots.isEmpty());
    }

    // A camera that answers busy is asked again 0.1 s later, at most twenty more times.
    void busyCamera_data()
    {
        QTest::addColumn<int>("busyAnswers");
        QTest::addColumn<int>("expectedPresses");
        QTest::addColumn<bool>("taken");
        QTest::newRow("busy three times, then the shot") << 3 << 4 << true;
        QTest::newRow("busy for good: one failed shot") << 1000 << 21 << false;
    }
    void busyCamera()
    {
        QFETCH(int, busyAnswers);
        QFETCH(int, expectedPresses);
        QFETCH(bool, taken);
        openCamera();
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendCommand(4)", EDS_ERR_DEVICE_BUSY, busyAnswers);
        QVERIFY(m_model->intervalShootingStart(TimeSource::now(), 1, 10));
        QVERIFY(waitForFinish());
        QCOMPARE(m_shots.size(), 1);
        QCOMPARE(m_shots[0].ok, taken);
        QCOMPARE(presses().size(), expectedPresses);
        QCOMPARE(m_errors.size(), taken ? 0 : 1);
        // The run is over: nothing calls the camera any more.
        QVERIFY(!ShootingSequences::isAnyRunning());
        QVERIFY(flushCommands(m_model));
        QCOMPARE(presses().size(), expectedPresses);
    }

    void stopDuringTheWait()
    {
        openCamera();
        QVERIFY(m_model->intervalShootingStart(TimeSource::now().addSecs(1000), 5, 10));
        QTRY_VERIFY(m_model->isIntervalShootingInProgress());
        QTRY_VERIFY(IntervalRunJournal::hasUnfinishedRun()); // written by the run once it has started
        m_model->intervalShootingStop();
        QVERIFY(m_model->isIntervalShootingWaitingToStop());
        QVERIFY(waitForFinish());
        QTRY_VERIFY(!m_model->isIntervalShootingInProgress());
        QVERIFY(!m_model->isIntervalShootingWaitingToStop());
        QVERIFY(m_shots.isEmpty());
        QVERIFY(presses().isEmpty());
        QVERIFY(!IntervalRunJournal::hasUnfinishedRun());
    }

    // Stop while the camera answers busy ends the retries at once, reporting nothing.
    void stopDuringABusySpell()
    {
        TimeSource::setScale(1.0);
        openCamera();
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendCommand(4)", EDS_ERR_DEVICE_BUSY, 1000);
        QVERIFY(m_model->intervalShootingStart(TimeSource::now(), 5, 10));
        QTRY_VERIFY_WITH_TIMEOUT(presses().size() >= 3, 5000);
        m_model->intervalShootingStop();
        QVERIFY(waitForFinish(5000));
        QVERIFY(presses().size() < 21);
        QCOMPARE(m_shots.size(), 1);
        QVERIFY(!m_shots[0].ok);
        QVERIFY(m_errors.isEmpty());
    }

    void stopDuringABulbExposureClosesTheShutter()
    {
        openCamera(true);
        QVERIFY(m_model->intervalBulbShootingStart(TimeSource::now(), 3, 2000, 1000));
        QTRY_VERIFY_WITH_TIMEOUT(presses().size() == 1, 5000);
        m_model->intervalShootingStop();
        QVERIFY(waitForFinish(5000));
        QCOMPARE(presses().size(), 1);
        QCOMPARE(releases(), 1);
        QVERIFY(CameraSimulator::instance().callLog(m_cameraId).indexOf("EdsSendCommand(4, 0)")
                > CameraSimulator::instance().callLog(m_cameraId).indexOf(presses().first()));
    }

    // A camera busy at the end of an exposure gets the close again, never a second press.
    void busyCloseIsRetriedWithoutPressingAgain()
    {
        openCamera(true);
        QVERIFY(m_model->intervalBulbShootingStart(TimeSource::now(), 1, 10, 2));
        QTRY_VERIFY_WITH_TIMEOUT(presses().size() == 1, 5000);
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSendCommand(4)", EDS_ERR_DEVICE_BUSY, 3);
        QVERIFY(waitForFinish());
        QCOMPARE(presses().size(), 1);
        QCOMPARE(releases(), 4);
        QCOMPARE(m_shots.size(), 1);
        QVERIFY2(m_shots[0].ok, qPrintable(m_shots[0].reason));
    }

    void picturesThatStayOnTheCardNeedNoWait()
    {
        openCamera(false, DestinationCamera);
        QVERIFY(m_model->intervalShootingStart(TimeSource::now(), 2, 1));
        QVERIFY(waitForFinish());
        QCOMPARE(m_shots.size(), 2);
        QVERIFY(m_shots[0].ok && m_shots[1].ok);
    }

    // The camera keeps the picture on its card although the computer asked for it: the shot is
    // given up after the exposure plus 30 s and counted as failed, with the reason.
    void aPictureThatNeverComesFailsTheShot()
    {
        openCamera(false, DestinationHost);
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_SaveTo, kEdsSaveTo_Camera, false);
        QVERIFY(m_model->intervalShootingStart(TimeSource::now(), 1, 1));
        QVERIFY(waitForFinish());
        QCOMPARE(m_shots.size(), 1);
        QVERIFY(!m_shots[0].ok);
        QVERIFY2(m_shots[0].reason.contains("no picture"), qPrintable(m_shots[0].reason));
        QVERIFY(m_shots[0].actual.secsTo(TimeSource::now()) >= 30);
        QCOMPARE(m_errors.size(), 1);
    }

    // The camera goes away during a run and comes back: the shots meanwhile fail with the
    // reason, and the run goes on with the camera when it is back.
    void cameraThatGoesAwayAndComesBack()
    {
        openCamera();
        QVERIFY(m_model->intervalShootingStart(TimeSource::now(), 8, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!m_shots.isEmpty(), 5000);
        CameraSimulator::instance().detachCamera(m_cameraId);
        // A shot under way when the camera goes fails with the camera's own error; the ones after
        // it fail because the camera is not there.
        const auto failedForWantOfTheCamera = [this] {
            return std::any_of(m_shots.cbegin(), m_shots.cend(),
                               [](const Shot &shot) { return !shot.ok && shot.reason.contains("not connected"); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(failedForWantOfTheCamera(), 5000);
        QVERIFY(m_finished == 0);

        const int secondId = CameraSimulator::instance().attachCamera(SimulatedCameraSetup::smallPictures());
        m_secondModel = firstCameraModel();
        QVERIFY(m_secondModel);
        m_secondModel->startSession();
        QVERIFY(waitForFinish(20000));
        QCOMPARE(m_shots.size(), 8);
        QVERIFY(m_shots.last().ok);
        QVERIFY(!presses(secondId).isEmpty());
    }

    // A run that was unfinished when the process ended: resumed with its counts, the dates that
    // passed meanwhile counted as missed, not shot in a burst.
    void resumedRunCountsMissedShots()
    {
        openCamera();
        IntervalRunJournal::Record record;
        record.kind = IntervalRunJournal::Kind::Plain;
        record.framesInterval = 10;
        record.startDate = TimeSource::now().addSecs(-45);
        record.nextShotStartDate = TimeSource::now().addSecs(-25);
        record.numOfTakenShots = 2;
        record.numOfShotsLeft = 5;
        QVERIFY(IntervalRunJournal::write(record));
        QVERIFY(IntervalRunJournal::hasUnfinishedRun());
        QVERIFY(IntervalRunJournal::describeUnfinishedRun().contains("2 taken"));
        QCOMPARE(IntervalRunJournal::setAsideUnreadableRun(), QString()); // a good journal stays

        QVERIFY(IntervalRunJournal::resumeUnfinishedRun(m_model));
        QVERIFY(waitForFinish());
        QCOMPARE(m_shots.size(), 2);
        QCOMPARE(progress(IntervalShootingProgressNumOfTakenShotsKey), 4);
        QCOMPARE(progress(IntervalShootingProgressNumOfFailedShotsKey), 3);
        QCOMPARE(progress(IntervalShootingProgressNumOfShotsLeftKey), 0);
        QCOMPARE(m_shots[0].planned, record.nextShotStartDate.addSecs(30));
        QVERIFY(!IntervalRunJournal::hasUnfinishedRun());
    }

    // A journal this program could not have written (edited, damaged) is refused: nothing is
    // offered for a resume and no run starts. It is set aside under a free name, never lost.
    void journalsThatAreRefused_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("bulbMode");
        const QByteArray next = R"("nextShotStartDate":"2030-01-01T00:00:00.000")";
        QTest::newRow("not JSON") << QByteArray("{\"kind\":") << false;
        QTest::newRow("bulb exposure below zero")
            << R"({"kind":"bulb","framesInterval":10,"exposure":-5,"numOfShotsLeft":3,)" + next + "}" << true;
        QTest::newRow("interval out of reach")
            << R"({"kind":"plain","framesInterval":1e300,"numOfShotsLeft":3,)" + next + "}" << false;
        QTest::newRow("shots left above the maximum")
            << R"({"kind":"plain","framesInterval":10,"numOfShotsLeft":2000000000,)" + next + "}" << false;
        QTest::newRow("taken count that would overflow")
            << R"({"kind":"plain","framesInterval":10,"numOfShotsLeft":3,"numOfTakenShots":2147483647,)" + next + "}"
            << false;
        QTest::newRow("weekday shots each day below zero")
            << R"({"kind":"weekdays","daysOfWeek":[1],"startTime":"10:00","numOfShotsEachDay":-4,"framesInterval":10,)"
                   + next + "}"
            << false;
    }

    void journalsThatAreRefused()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, bulbMode);
        openCamera(bulbMode);
        QFile file(IntervalRunJournal::path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        QVERIFY(!IntervalRunJournal::hasUnfinishedRun());
        QVERIFY(!IntervalRunJournal::resumeUnfinishedRun(m_model));
        QVERIFY(!ShootingSequences::isAnyRunning());

        QFile earlier(IntervalRunJournal::path() + ".unreadable");
        const auto removeSetAside = qScopeGuard([&] {
            QFile::remove(earlier.fileName());
            QFile::remove(IntervalRunJournal::path() + ".unreadable-2");
        });
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("set aside before");
        earlier.close();
        const QString setAside = IntervalRunJournal::setAsideUnreadableRun();
        QCOMPARE(setAside, IntervalRunJournal::path() + ".unreadable-2");
        QVERIFY(!QFile::exists(IntervalRunJournal::path()));
        QFile kept(setAside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), json);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("set aside before"));
    }

    // Sleep ends the run but keeps its journal; the resumed run then goes on until it is stopped.
    void teardownBeforeSleepKeepsTheRunForAResume()
    {
        openCamera();
        QVERIFY(m_model->intervalShootingStart(TimeSource::now().addSecs(1000), 5, 10));
        QTRY_VERIFY(m_model->isIntervalShootingInProgress());
        ShootingSequences::tearDown(ShootingSequences::Reason::Sleep);
        QVERIFY(!ShootingSequences::isAnyRunning());
        QVERIFY(waitForFinish());
        QVERIFY(IntervalRunJournal::hasUnfinishedRun());
        m_finished = 0;
        QVERIFY(IntervalRunJournal::resumeUnfinishedRun(m_model));
        QTRY_VERIFY(ShootingSequences::isAnyRunning());
        ShootingSequences::tearDown(ShootingSequences::Reason::Stop);
        QVERIFY(!IntervalRunJournal::hasUnfinishedRun());
    }

    void aRunQueuedWhenTheApplicationQuitsNeverStarts()
    {
        openCamera();
        MainThread::beginShutdown();
        const auto reopen = qScopeGuard([] { MainThread::resetShutdown(); });
        ShootingSequences::tearDown(ShootingSequences::Reason::Quit);
        // The camera's queue is drained after the quit's teardown: a run command still in it runs then.
        const auto queued = std::make_shared<IntervalShootingStartCommand>(m_model, TimeSource::now(), 3, 10);
        QVERIFY(queued->execute());
        QVERIFY(!ShootingSequences::isAnyRunning());
    }

    // The weekday schedule runs on the program clock: a Tuesday window from 23:59 that runs past
    // midnight is shot in full, then the run waits for the next Tuesday.
    void weekdayWindowAcrossMidnight()
    {
        TimeSource::setScale(0.01);
        TimeSource::setClockStart(QDateTime(QDate(2026, 1, 6), QTime(23, 58)));
        openCamera();
        QVERIFY(m_model->intervalShootingStart({2}, QTime(23, 59), 4, 60));
        QTRY_VERIFY_WITH_TIMEOUT(m_shots.size() == 5, 20000);
        QTRY_VERIFY(m_model->intervalShootingSecondsLeftToNextShot() > 6 * 86400);
        m_model->intervalShootingStop();
        QVERIFY(waitForFinish());
        const QDate tuesday(2026, 1, 6), wednesday(2026, 1, 7);
        const QList<QDateTime> expected{QDateTime(tuesday, QTime(23, 59)), QDateTime(wednesday, QTime(0, 0)),
                                        QDateTime(wednesday, QTime(0, 1)), QDateTime(wednesday, QTime(0, 2))};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_shots[i + 1].planned, expected[i]);
        QCOMPARE(m_model->intervalShootingNumOfShotsLeft(), BaseIntervalShootingStartCommand::IntervalShootingUnlimitedNumOfShots);
    }
};

QTEST_GUILESS_MAIN(TestIntervalShooting)
#include "tst_IntervalShooting.moc"
