/*
 * Tests a CameraModel's session against the simulated camera. They cover the open sequence for
 * modern and legacy protocols with and without a failing call, the delayed install of event
 * handlers and the full property read, stopping and restarting, dropped late reports, posting from
 * other threads, the save target, files per shot and the shutdown notice. Each test attaches one
 * simulated camera through attach(), which also sets m_model, and drives it with startSession and
 * stopSession. init starts the library and empties the collected errors and notifications, so each
 * test sees only its own. cleanup closes the camera after each test.
 */
#include "CameraTestSupport.h"

#include "Commands/PressShutterButtonCommand.h"
#include "Error.h"
#include "NotificationCenter.h"
#include "PreferenceStore.h"
#include "TimeSource.h"
#include "ValueTransformerRegistry.h"

#include <QElapsedTimer>
#include <QtTest>
#include <future>
#include <thread>

using namespace CameraTestSupport;

namespace {
// The names given to callsOf to pick out the calls of the open sequence from the camera's call
// log.
const QStringList SessionCalls{QStringLiteral("EdsOpenSession"), QStringLiteral("EdsSendStatusCommand"),
                               QStringLiteral("EdsSetPropertyData"), QStringLiteral("EdsSetCapacity")};

// The camera's calls before the event handlers were installed.
QStringList callsBeforeEventHandlers(const QStringList &log)
{
    // If no object event handler was ever installed, the whole log is returned; an empty log gives
    // an empty list.
    QStringList before;
    for (const QString &call : log) {
        // The object event handler is the first of the three handlers installed (see the order
        // checked in fullReadStartsOneSecondAfterTheSessionStarts), so its call marks where the
        // open sequence ends.
        if (call.startsWith(QLatin1String("EdsSetObjectEventHandler")))
            break;
        before << call;
    }
    return before;
}
// Tells a waiting thread directly from the worker that every command queued before it has run.
class WorkerReachedCommand : public CameraCommand
{
public:
    // The promise is shared between this command and the waiter, so it stays valid even if the
    // waiter has given up after its timeout and returned.
    WorkerReachedCommand(std::shared_ptr<CameraModel> model, std::shared_ptr<std::promise<void>> reached)
        : CameraCommand(std::move(model)), m_reached(std::move(reached))
    {
    }
    bool execute() override
    {
        // This runs on the worker. Commands run in the order they were posted, so reaching this
        // line means every earlier command has already finished.
        m_reached->set_value();
        return true;
    }

private:
    std::shared_ptr<std::promise<void>> m_reached;
};

// Counts its runs, and tells its poster when it is gone (run, or dropped with its session).
class CountingCommand : public CameraCommand
{
public:
    // Both atomics are references into the posting thread's state, so the thread must outlive
    // every command it makes.
    CountingCommand(std::shared_ptr<CameraModel> model, std::atomic<int> &count, std::atomic<bool> &gone)
        : CameraCommand(std::move(model)), m_count(count), m_gone(gone)
    {
    }
    // gone is set in the destructor rather than in execute. A command dropped unrun when its
    // session stops still frees its poster to post again; otherwise the poster would stop posting
    // and its final wait would never end.
    ~CountingCommand() override { m_gone = true; }
    bool execute() override
    {
        ++m_count;
        return true;
    }

private:
    std::atomic<int> &m_count;
    std::atomic<bool> &m_gone;
};

// Threads that post to a model, one command at a time, until they are destroyed.
class Posters
{
public:
    Posters(const std::shared_ptr<CameraModel> &model, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The lambda copies the model's shared_ptr, so the model stays alive while any thread
            // still posts to it.
            m_threads.emplace_back([this, model] {
                // Starts as true so the first pass of the loop posts at once.
                std::atomic<bool> gone{true};
                while (!m_stop) {
                    // exchange both tests the flag and claims it, so each thread keeps at most one
                    // command alive at a time.
                    if (gone.exchange(false))
                        model->postCommand(std::make_shared<CountingCommand>(model, ran, gone));
                    else
                        std::this_thread::yield();
                }
                // The live command still refers to this thread's local gone. The thread waits
                // until that command is destroyed before returning; returning first would leave
                // the destructor writing to a dead stack variable.
                while (!gone)
                    std::this_thread::yield();
            });
        }
    }
    ~Posters()
    {
        // The flag is set before the joins; each thread sees it, drains its last command and ends.
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    // Total runs of the commands from all threads. The test reads it to see that a session still
    // runs what is posted.
    std::atomic<int> ran{0};

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Blocks this thread for up to 10 s without running the event loop. It returns true once the
// worker has run everything posted before the marker. Reports the worker posts back to this thread
// stay pending until the caller delivers them.
bool waitForWorkerWithoutEventLoop(const std::shared_ptr<CameraModel> &model)
{
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> done = reached->get_future();
    model->postCommand(std::make_shared<WorkerReachedCommand>(model, reached));
    return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}
} // namespace

class TestCameraSession : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    std::shared_ptr<CameraModel> m_model;
    QList<Error> m_errors;
    QStringList m_notifications;

    void attach(bool legacy)
    {
        // The small-pictures setup. Only the protocol flag differs between the modern and legacy
        // cases.
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        config.legacyProtocol = legacy;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        // The model made for the camera just attached. A test cannot go on without it.
        m_model = firstCameraModel();
        QVERIFY(m_model);
    }

    // Every SDK call the simulator recorded for this test's camera, in order, formatted like
    // "EdsOpenSession()".
    QStringList log() const { return CameraSimulator::instance().callLog(m_cameraId); }

private slots:
    void initTestCase()
    {
        // Program delays run at this fraction of real time, so the one-second handler delay and
        // the retries pass quickly. realMilliseconds converts a program time back into real time
        // for checks.
        TimeSource::setScale(0.05);
        auto &center = NotificationCenter::defaultCenter();
        // Errors and shutdown notifications are gathered into members once for the whole run; init
        // clears them before each test.
        collectErrors(m_errors, this);
        center.addObserver(CameraModelCameraHasShutDownNotificationString, nullptr, [this](const Notification &n) {
            m_notifications << n.name;
        }, this);
    }

    void init()
    {
        // The library is started before every test so each test has a working SDK.
        QVERIFY(startLibrary());
        m_errors.clear();
        m_notifications.clear();
    }

    // Closes the model after every test, whether it passed or not, so the next attach starts from
    // no open session.
    void cleanup() { closeCamera(m_model); }

    void openSequence_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("failingCall");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<bool>("expectOpened");

        // The call strings exactly as the simulator logs them. A modern camera also locks and
        // unlocks the UI and sets the host capacity.
        const QString open = "EdsOpenSession()", lock = "EdsSendStatusCommand(0)", unlock = "EdsSendStatusCommand(1)",
                      saveTo = "EdsSetPropertyData(0xb, 2)", capacity = "EdsSetCapacity(2147483647, 4096, 1)";
        QTest::newRow("modern") << false << QString() << QStringList{open, lock, saveTo, capacity, unlock} << true;
        QTest::newRow("legacy") << true << QString() << QStringList{open, saveTo} << true;
        // A failed open still leaves the opening state on a modern camera, with the error.
        QTest::newRow("modern, open fails") << false << "EdsOpenSession" << QStringList{open} << true;
        // The UI is unlocked also when the sequence stops at the save target.
        QTest::newRow("modern, save target fails") << false << "EdsSetPropertyData(0xb)"
                                                   << QStringList{open, lock, saveTo, unlock} << true;
        // A capacity failure comes after the save target, so the whole sequence and the unlock
        // still appear.
        QTest::newRow("modern, capacity fails") << false << "EdsSetCapacity"
                                                << QStringList{open, lock, saveTo, capacity, unlock} << true;
        // On a legacy camera a failure leaves the session not opened; the check below also expects
        // the opening state to remain set.
        QTest::newRow("legacy, open fails") << true << "EdsOpenSession" << QStringList{open} << false;
        QTest::newRow("legacy, save target fails") << true << "EdsSetPropertyData(0xb)" << QStringList{open, saveTo}
                                                   << false;
    }

    void openSequence()
    {
        QFETCH(bool, legacy);
        QFETCH(QString, failingCall);
        QFETCH(QStringList, expectedCalls);
        QFETCH(bool, expectOpened);

        attach(legacy);
        // The simulator fails the named call once with this code, and the test expects exactly
        // that SDK error to be reported.
        if (!failingCall.isEmpty())
            CameraSimulator::instance().failNextCalls(m_cameraId, failingCall, EDS_ERR_DEVICE_INTERNAL_ERROR);
        m_model->startSession();
        // startSession only queues the work, so right after the call the session is in progress
        // and not yet open.
        QVERIFY(m_model->isSessionOpeningInProgress());
        // The handlers are installed, and the full read queued, by a timer on this thread: waiting
        // for the worker without running the event loop, then taking only the open command's
        // reports, checks the open sequence alone however slow the worker is.
        QVERIFY(waitForWorkerWithoutEventLoop(m_model));
        // Delivers the reports the open command posted back to this thread, so the model state
        // checked below reflects them.
        QCoreApplication::sendPostedEvents();

        // Only the session calls before the first handler install are compared, so later property
        // reads cannot disturb the expected list.
        QCOMPARE(callsOf(callsBeforeEventHandlers(log()), SessionCalls), expectedCalls);
        QCOMPARE(m_model->isSessionOpened(), expectOpened);
        QCOMPARE(m_model->isSessionOpeningInProgress(), !expectOpened);
        if (failingCall.isEmpty()) {
            QVERIFY(m_errors.isEmpty());
        } else {
            // Exactly one error: a failing step must not add further errors from later steps.
            QCOMPARE(m_errors.size(), 1);
            QCOMPARE(m_errors.first(), Error::errorWithCanonSDKError(EDS_ERR_DEVICE_INTERNAL_ERROR));
        }
    }

    void fullReadStartsOneSecondAfterTheSessionStarts()
    {
        attach(false);
        QElapsedTimer elapsed;
        elapsed.start();
        // The clock starts just before the session so the handler delay can be measured against
        // it.
        m_model->startSession();
        // Turned on the camera during the first second: no handler is there to hear it.
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_ISOSpeed, 0x68);

        // The camera state handler is installed last, so its call means all three handlers are in.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("EdsSetCameraStateEventHandler(0x300)"), 5000);
        // One program second under the scale set in initTestCase. Installing the handlers earlier
        // would fail this check.
        QVERIFY2(elapsed.elapsed() >= TimeSource::realMilliseconds(1.0), "handlers installed before the delay");
        // Waits until the queued full read has run, so the counts below see every read.
        QVERIFY(flushCommands(m_model));

        const QStringList before = callsBeforeEventHandlers(log());
        // No property is read before the handlers exist. The ISO changed during the first second
        // must therefore come from the full read and not from a stale earlier read.
        QVERIFY2(callsOf(before, {"EdsGetPropertySize", "EdsGetPropertyDesc"}).isEmpty(),
                 qPrintable(before.join(", ")));
        const QStringList handlers = callsOf(log(), {"EdsSetObjectEventHandler", "EdsSetPropertyEventHandler",
                                                     "EdsSetCameraStateEventHandler"});
        QCOMPARE(handlers, QStringList({"EdsSetObjectEventHandler(0x200)", "EdsSetPropertyEventHandler(0x100)",
                                        "EdsSetCameraStateEventHandler(0x300)"}));

        // Every supported property is read, value then allowed values, in the model's order.
        QStringList expected;
        for (EdsPropertyID id : CameraModel::supportedPropertiesArray())
            expected << "EdsGetPropertySize(" + hexId(id) + ")" << "EdsGetPropertyDesc(" + hexId(id) + ")";
        const QStringList reads = callsOf(log(), {"EdsGetPropertySize", "EdsGetPropertyDesc"});
        // Only the first reads are compared, because a property can be read again later, such as
        // the aperture and shutter speed once the mode is known.
        QCOMPARE(reads.mid(0, expected.size()), expected);

        // The value set at 212 with no handler listening reaches the model only because the read
        // comes after the delay.
        QCOMPARE(m_model->iso(), QVariant(0x68));
        QVERIFY(m_model->isoPossibleValues().toList().size() > 1);
        QCOMPARE(m_model->imageDownloadDestination(), int(kEdsSaveTo_Host));
        QCOMPARE(m_model->cameraName(), QVariant(QStringLiteral("Canon EOS 5D Mark IV")));
    }

    void settingsAreCompleteWhenReportedRead_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::newRow("modern") << false;
        QTest::newRow("legacy") << true;
    }

    void settingsAreCompleteWhenReportedRead()
    {
        QFETCH(bool, legacy);
        attach(legacy);
        m_model->startSession();
        // Waits on the model's own flag rather than on any call in the log.
        QVERIFY(QTest::qWaitFor([&] { return m_model->areSettingsRead(); }, 5000));
        // The aperture and shutter speed are read again once the mode is known (manual here).
        QCOMPARE(m_model->aeMode(), QVariant(3));
        QVERIFY(m_model->tv().isValid());
        QVERIFY(!m_model->avPossibleValues().toList().isEmpty());
        QVERIFY(!m_model->tvPossibleValues().toList().isEmpty());
    }

    void failedEventHandlerSetupReadsNothing()
    {
        attach(false);
        // Fails the second handler install once, so the sequence stops before the camera state
        // handler.
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsSetPropertyEventHandler", EDS_ERR_INTERNAL_ERROR);
        m_model->startSession();
        QTRY_VERIFY_WITH_TIMEOUT(!m_errors.isEmpty(), 5000);
        QVERIFY(flushCommands(m_model));
        // The first collected error is the SDK error from the failed install.
        QCOMPARE(m_errors.first(), Error::errorWithCanonSDKError(EDS_ERR_INTERNAL_ERROR));
        QVERIFY(!log().contains("EdsSetCameraStateEventHandler(0x300)"));
        // A failed handler setup must not go on to read properties.
        QVERIFY(callsOf(log(), {"EdsGetPropertySize", "EdsGetPropertyDesc"}).isEmpty());
    }

    void stopSessionClosesAtOnceAndARestartGetsAFreshWorker()
    {
        attach(false);
        m_model->startSession();
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isSessionOpened() && m_model->av().isValid(), 5000);
        // A value that is not the default, so its save at stop and restore at the next start can
        // be seen.
        m_model->setExposureBracketingIncrement(3);

        m_model->stopSession();
        // The close is logged before stopSession returns, so it is done on this thread and not
        // queued to the worker.
        QCOMPARE(log().last(), QStringLiteral("EdsCloseSession()")); // on the calling thread
        QVERIFY(!m_model->isSessionOpened());
        QVERIFY(!m_model->av().isValid());
        QVERIFY(!m_model->imageQualityPossibleValues().isValid());
        // The stop wrote the increment to the standard preference store.
        QCOMPARE(PreferenceStore::standard().integerValue(CameraModel::ExposureBracketingIncrementPreferenceKey), 3);

        // Changing it while stopped must be overridden by the stored value when the next session
        // starts.
        m_model->setExposureBracketingIncrement(0);
        m_model->startSession();
        QCOMPARE(m_model->exposureBracketingIncrement(), 3); // restored
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isSessionOpened() && m_model->av().isValid(), 5000);
        // The second start opened the camera again, which needs the fresh worker.
        QCOMPARE(log().count("EdsOpenSession()"), 2);
    }

    // Reports of a session that has been stopped meanwhile are dropped: a late "opened" would
    // leave a model that says it is open with no worker to run its commands.
    void lateReportsOfAStoppedSessionChangeNothing_data()
    {
        QTest::addColumn<bool>("afterOpen");
        QTest::newRow("open report") << false;
        QTest::newRow("property report") << true;
    }

    void lateReportsOfAStoppedSessionChangeNothing()
    {
        // false catches the report of the open itself; true catches the report of a single
        // refreshed aperture read.
        QFETCH(bool, afterOpen);
        attach(false);
        m_model->startSession();
        if (afterOpen) {
            QTRY_VERIFY_WITH_TIMEOUT(m_model->isSessionOpened() && m_model->av().isValid(), 5000);
            m_model->refreshPropertyValue(kEdsPropID_Av);
        }
        // The report now waits in this thread's event queue, not yet delivered.
        QVERIFY(waitForWorkerWithoutEventLoop(m_model)); // the report is on its way
        m_model->stopSession();
        // The pending report is delivered only after the stop, which is the case under test.
        QCoreApplication::sendPostedEvents();

        QVERIFY(!m_model->isSessionOpened());
        QVERIFY(!m_model->isSessionOpeningInProgress());
        QVERIFY(!m_model->av().isValid());
        // A dropped report must also not be reported as an error.
        QVERIFY(m_errors.isEmpty());
    }

    void postingFromSeveralThreadsWhileSessionsStartAndStop()
    {
        attach(false);
        // Three threads keep posting for the whole test, across every start and stop.
        Posters posters(m_model, 3);
        for (int round = 0; round < 20; ++round) {
            m_model->startSession();
            // Each round lets the session run its queue before stopping, so posts land both in
            // running sessions and between them.
            QVERIFY(flushCommands(m_model));
            m_model->stopSession();
        }
        m_model->startSession();
        const int before = posters.ran.load();
        // The count read after the last start must grow, so commands posted to the newest worker
        // are run.
        QTRY_VERIFY_WITH_TIMEOUT(posters.ran.load() > before, 5000); // the last session still runs what is posted
    }

    void usersSaveTargetIsWrittenInEverySession()
    {
        attach(false);
        // Two sessions, because the user's choice must be written again after each open, not only
        // the first time.
        for (int session = 0; session < 2; ++session) {
            m_model->startSession();
            QTRY_VERIFY_WITH_TIMEOUT(m_model->isSessionOpened(), 5000);
            m_model->setImageDownloadDestination(3); // as the shell does once the session is open
            // The report of a read queued before that write (the full read may start first on a
            // slow machine) is stale and must not replace the choice.
            m_model->propertyChanged({{"property", kEdsPropID_SaveTo}, {"propertyType", "number"}, {"value", 2}});
            // Waits until the model and simulated camera are quiet, so the checks below see the
            // final values.
            QVERIFY(settle(m_model, m_cameraId));
            QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_SaveTo), 3);
            QCOMPARE(m_model->imageDownloadDestination(), 3);
            m_model->stopSession();
        }
    }

    // The files a shot makes come from the quality table itself, registered for the panels or not.
    void filesPerShotFollowTheImageQuality_data()
    {
        QTest::addColumn<QVariant>("quality");
        QTest::addColumn<int>("files");
        QTest::newRow("JPEG only") << QVariant(0x0013FF0F) << 1;
        QTest::newRow("raw only") << QVariant(0x0064FF0F) << 1;
        QTest::newRow("raw and JPEG") << QVariant(0x00640013) << 2;
        // A code with no row in the table falls back to two files, as an unknown quality does.
        QTest::newRow("code without a row") << QVariant(0x7777) << 2;
        QTest::newRow("not known yet") << QVariant() << 2;
    }

    void filesPerShotFollowTheImageQuality()
    {
        QFETCH(QVariant, quality);
        QFETCH(int, files);
        // No transformer is registered for image quality in this test, so the count cannot come
        // from one.
        QVERIFY(!ValueTransformerRegistry::transformer(QStringLiteral("imageQualityTransformer")));
        attach(false);
        // Set directly, without a session, so only the quality table decides the count.
        m_model->updateImageQuality(quality);
        QCOMPARE(m_model->numOfImageFilesForEachShot(), files);
    }

    void shutdownNotice_data()
    {
        // The name of the model's flag for a running shooting sequence. An empty name means idle.
        QTest::addColumn<QByteArray>("runningFlag");
        QTest::addColumn<bool>("expectExtension");
        QTest::newRow("idle") << QByteArray() << false;
        QTest::newRow("interval run") << QByteArray("isIntervalShootingInProgress") << true;
        QTest::newRow("bulb exposure") << QByteArray("isBulbCaptureInProgress") << true;
        QTest::newRow("focus bracketing") << QByteArray("isFocusBracketingShootingInProgress") << true;
        QTest::newRow("exposure bracketing") << QByteArray("isExposureBracketingShootingInProgress") << true;
    }

    void shutdownNotice()
    {
        QFETCH(QByteArray, runningFlag);
        QFETCH(bool, expectExtension);
        attach(false);
        m_model->startSession();
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isSessionOpened() && m_model->av().isValid(), 5000);
        QVERIFY(flushCommands(m_model));
        if (!runningFlag.isEmpty()) {
            // Sets the flag by name through QObject's property system, so each row can name a
            // different flag.
            m_model->QObject::setProperty(runningFlag.constData(), true);
            QVERIFY(m_model->property(runningFlag.constData()).toBool());
        }
        // The simulator sends the camera's notice that it will soon switch itself off.
        CameraSimulator::instance().triggerWillSoonShutDown(m_cameraId);

        if (expectExtension) {
            // With a sequence running, the model answers the notice with EdsSendCommand(1, 0) and
            // keeps the session open.
            QTRY_VERIFY_WITH_TIMEOUT(log().contains("EdsSendCommand(1, 0)"), 5000);
            QVERIFY(m_model->isSessionOpened());
            QVERIFY(m_notifications.isEmpty());
        } else {
            // Idle: the camera is let go and switches itself off.
            QTRY_COMPARE_WITH_TIMEOUT(m_notifications, QStringList{CameraModelCameraHasShutDownNotificationString}, 10000);
            QVERIFY(!log().contains("EdsSendCommand(1, 0)"));
            QVERIFY(!m_model->isSessionOpened());
            QVERIFY(!m_model->av().isValid());
            QVERIFY(!m_model->tvPossibleValues().isValid());
        }
    }
};

QTEST_GUILESS_MAIN(TestCameraSession)
#include "tst_CameraSession.moc"
