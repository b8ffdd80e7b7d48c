/*
 * Tests CommandProcessor on its own, without a camera. The behaviours covered are: commands posted
 * before start run only after it, in order, on a worker thread with a name; a command whose
 * execute returns false goes back behind the commands posted meanwhile and is tried again after a
 * delay; posts and stop wake the worker without waiting on the program clock; stop lets the
 * running command finish while later commands stay queued; and destroying a processor neither
 * deadlocks nor keeps queued commands alive. ExecutionLog records, under its mutex, each run's
 * name, time and thread names. RecordingCommand and CallbackCommand write to it from the worker
 * while the test thread reads snapshots.
 */
#include "Command.h"
#include "CommandProcessor.h"
#include "MainThread.h"
#include "TimeSource.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// What the commands of one test did, in order, from whatever thread.
struct ExecutionLog
{
    // Guards every list below: commands append from the worker while the test thread reads.
    std::mutex mutex;
    QStringList names;
    // Milliseconds since this log was created, one per run, used to measure the retry delay
    // between runs.
    QList<qint64> times;
    QStringList threadNames;
    QStringList systemThreadNames; // as top -H and debuggers show them
    QElapsedTimer clock;

    ExecutionLog() { clock.start(); }
    void add(const QString &name)
    {
        std::lock_guard lock(mutex);
        names.append(name);
        times.append(clock.elapsed());
        threadNames.append(QThread::currentThread()->objectName());
        // A thread name on the system is at most 16 bytes including the terminating null, so this
        // buffer holds any name.
        char systemName[16] = {};
        pthread_getname_np(pthread_self(), systemName, sizeof systemName);
        systemThreadNames.append(QString::fromUtf8(systemName));
    }
    // A deep copy: the test thread shares no string data with the worker that keeps appending.
    QStringList snapshot()
    {
        std::lock_guard lock(mutex);
        QStringList copy;
        for (const QString &name : std::as_const(names))
            copy << QString(name.constData(), name.size());
        return copy;
    }
};

class RecordingCommand : public Command
{
public:
    RecordingCommand(ExecutionLog &log, QString name, int retries = 0, QObject *observer = nullptr)
        : Command(observer), m_log(log), m_name(std::move(name)), m_retries(retries)
    {
    }
    bool execute() override
    {
        m_log.add(m_name);
        // Returns false while retries remain. For example, with retries 1 the first run sees 1 <=
        // 0, which is false, and leaves 0; the second run sees 0 <= 0 and returns true.
        return m_retries-- <= 0;
    }
    using Command::notifyObserver;

private:
    ExecutionLog &m_log;
    QString m_name;
    int m_retries;
};

// Runs `work` inside `execute`, so a test can hold a command in the middle of its run.
class CallbackCommand : public Command
{
public:
    explicit CallbackCommand(std::function<bool(CallbackCommand *)> work, QObject *observer = nullptr)
        : Command(observer), m_work(std::move(work))
    {
    }
    // Passes itself to the work, so the work can call notifyObserver on its own command.
    bool execute() override { return m_work(this); }
    using Command::notifyObserver;

private:
    std::function<bool(CallbackCommand *)> m_work;
};

// Waits for a flag without running the event loop (the main thread must stay busy).
bool waitWithoutEvents(const std::atomic<bool> &flag, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!flag.load() && timer.elapsed() < timeoutMs)
        std::this_thread::yield();
    return flag.load();
}

} // namespace

class TestCommandProcessor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TimeSource::setScale(0.05); }
    // Resets the scale after every test, because one test sets an extremely slow clock.
    void cleanup() { TimeSource::setScale(0.05); }

    void runsCommandsInOrderOnItsOwnWorker()
    {
        ExecutionLog log;
        CommandProcessor processor;
        for (const char *name : {"a", "b", "c"})
            processor.postCommand(std::make_shared<RecordingCommand>(log, name));
        // Posting queues the commands without running them.
        QVERIFY(log.snapshot().isEmpty()); // nothing runs before start
        processor.start();
        QTRY_COMPARE_WITH_TIMEOUT(log.snapshot(), QStringList({"a", "b", "c"}), 5000);
        QCOMPARE(log.threadNames, QStringList({"Command Processor", "Command Processor", "Command Processor"}));
        QCOMPARE(log.systemThreadNames, QStringList(3, "Command Process")); // the system keeps 15 bytes
    }

    void retriedCommandGoesBehindCommandsPostedMeanwhile()
    {
        ExecutionLog log;
        CommandProcessor processor;
        int runs = 0;
        // runs counts the calls to this command, so the first run can post the two later commands
        // exactly once.
        processor.postCommand(std::make_shared<CallbackCommand>([&](CallbackCommand *) {
            const int run = ++runs;
            // Posted while this command is still in the works, before it goes back to the queue.
            if (run == 1) {
                // Posted while the command is still running, so they are queued ahead of its
                // retry.
                processor.postCommand(std::make_shared<RecordingCommand>(log, "later1"));
                processor.postCommand(std::make_shared<RecordingCommand>(log, "later2"));
            }
            log.add(QStringLiteral("retry"));
            // Fails on the first and second runs and succeeds on the third, which gives three
            // "retry" entries.
            return run >= 3;
        }));
        processor.start();
        QTRY_COMPARE_WITH_TIMEOUT(log.snapshot(), QStringList({"retry", "later1", "later2", "retry", "retry"}), 5000);
        // The retry delay is half a program second, converted to real time. Entries 3 and 4 are
        // the second and third runs of the retried command.
        const qint64 retryDelay = TimeSource::realMilliseconds(0.5);
        QVERIFY2(log.times[3] - log.times[0] >= retryDelay - 1, "second run came before the retry delay");
        QVERIFY2(log.times[4] - log.times[3] >= retryDelay - 1, "third run came before the retry delay");
    }

    void waitsForPostsAndStopsNotForTheClock_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("a command posted to the idle worker runs") << "post";
        QTest::newRow("stop ends the idle wait") << "stop";
        QTest::newRow("stop ends a retry's wait, the command stays queued") << "stop while retrying";
    }
    void waitsForPostsAndStopsNotForTheClock()
    {
        QFETCH(QString, event);
        // A program clock so slow that any wait measured on it (a poll, the retry delay) would
        // outlast the test by far.
        TimeSource::setScale(1e5);
        // Under this scale the test can pass only if posting and stopping wake the worker
        // directly.
        ExecutionLog log;
        CommandProcessor processor;
        if (event == "stop while retrying")
            processor.postCommand(std::make_shared<RecordingCommand>(log, "retry", 1));
        processor.start();
        if (event == "post") {
            processor.postCommand(std::make_shared<RecordingCommand>(log, "posted"));
            QTRY_COMPARE_WITH_TIMEOUT(log.snapshot(), QStringList({"posted"}), 5000);
            // In this case nothing is stopped; the processor is destroyed when the test returns.
            return;
        }
        if (event == "stop while retrying")
            QTRY_COMPARE_WITH_TIMEOUT(log.snapshot(), QStringList({"retry"}), 5000);
        processor.stop();
        QTRY_VERIFY_WITH_TIMEOUT(processor.isFinished(), 5000);
        // Stopping during a retry's wait keeps the failed command queued; an idle stop leaves the
        // queue empty.
        QCOMPARE(processor.queuedCommandCount(), event == "stop while retrying" ? 1 : 0);
    }

    void commandPostedAfterStopIsNeverRun()
    {
        ExecutionLog log;
        CommandProcessor processor;
        processor.start();
        processor.stop();
        QTRY_VERIFY_WITH_TIMEOUT(processor.isFinished(), 5000);
        // Only a weak pointer leaves the lambda, so whether the command stays alive depends on the
        // processor alone.
        std::weak_ptr<Command> late = [&] {
            auto command = std::make_shared<RecordingCommand>(log, "late");
            processor.postCommand(command);
            return std::weak_ptr<Command>(command);
        }();
        // A post after the worker has finished is still queued but never run.
        QCOMPARE(processor.queuedCommandCount(), 1);
        QVERIFY(log.snapshot().isEmpty());
        QVERIFY(!late.expired()); // the queue still holds it
        processor.start(); // a worker runs once
        QCOMPARE(processor.queuedCommandCount(), 1);
    }

    void stopLetsTheRunningCommandFinishAndReport()
    {
        QObject observer;
        bool reported = false;
        std::atomic<bool> running{false};
        std::atomic<bool> release{false};
        ExecutionLog log;
        CommandProcessor processor;
        processor.postCommand(std::make_shared<CallbackCommand>(
            [&](CallbackCommand *self) {
                running = true;
                waitWithoutEvents(release);
                // reported becomes true only if the observer's part runs on the main thread.
                self->notifyObserver([&] { reported = QThread::currentThread() == QCoreApplication::instance()->thread(); });
                return true;
            },
            &observer));
        processor.postCommand(std::make_shared<RecordingCommand>(log, "queued"));
        processor.start();
        QVERIFY(waitWithoutEvents(running));
        // Stop comes while the first command is held; the release follows, so the command finishes
        // after the stop.
        processor.stop();
        release = true;
        QTRY_VERIFY_WITH_TIMEOUT(processor.isFinished(), 5000);
        // QTRY runs the event loop, which delivers the report posted to the main thread.
        QTRY_VERIFY_WITH_TIMEOUT(reported, 5000);
        QVERIFY(log.snapshot().isEmpty());
        // The command queued behind the held one did not run and remains in the queue.
        QCOMPARE(processor.queuedCommandCount(), 1);
    }

    void postingFromTwoThreadsQueuesEveryCommandOnce()
    {
        constexpr int perThread = 300;
        ExecutionLog log;
        CommandProcessor processor;
        processor.start();
        std::atomic<bool> go{false};
        // Both threads spin on go, so their posts start as close together as possible.
        auto poster = [&](const QString &prefix) {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < perThread; ++i)
                processor.postCommand(std::make_shared<RecordingCommand>(log, prefix + QString::number(i)));
        };
        std::thread first(poster, QStringLiteral("a"));
        std::thread second(poster, QStringLiteral("b"));
        go = true;
        first.join();
        second.join();
        // 20 s, because 600 commands run one at a time.
        QTRY_COMPARE_WITH_TIMEOUT(log.snapshot().size(), 2 * perThread, 20000);
        const QStringList names = log.snapshot();
        // 600 distinct names together with 600 runs means each command ran once: none was lost and
        // none doubled.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 2 * perThread);
        // Each thread's commands keep their order.
        for (const QString &prefix : {QStringLiteral("a"), QStringLiteral("b")}) {
            int expected = 0;
            // Names of the other thread are skipped; this thread's names must count up from 0 in
            // order.
            for (const QString &name : names) {
                if (name.startsWith(prefix))
                    QCOMPARE(name, prefix + QString::number(expected++));
            }
        }
    }

    void destroyingWhileACommandWaitsForTheMainThreadDoesNotDeadlock()
    {
        std::atomic<bool> waiting{false};
        bool mainThreadPartRan = false;
        std::atomic<bool> finished{false};
        auto processor = std::make_unique<CommandProcessor>();
        processor->postCommand(std::make_shared<CallbackCommand>([&](CallbackCommand *) {
            waiting = true;
            // Blocks the worker until the main thread runs this part; the main thread is kept busy
            // until reset returns.
            MainThread::sync([&] { mainThreadPartRan = true; });
            finished = true;
            return true;
        }));
        processor->start();
        QVERIFY(waitWithoutEvents(waiting));
        // The QTRY below runs the event loop afterwards, which lets the main-thread part run and
        // the command finish.
        processor.reset(); // must return although the command waits for us
        QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 5000);
        QVERIFY(mainThreadPartRan);
    }

    void destructionReleasesQueuedCommands()
    {
        ExecutionLog log;
        std::weak_ptr<Command> queued;
        {
            // Never started, so the posted command cannot have run.
            CommandProcessor processor;
            auto command = std::make_shared<RecordingCommand>(log, "never");
            queued = command;
            processor.postCommand(std::move(command));
        }
        // The queue's reference went with the processor, and no other reference to the command
        // remains.
        QVERIFY(queued.expired());
    }
};

QTEST_GUILESS_MAIN(TestCommandProcessor)
#include "tst_CommandProcessor.moc"
