/*
 * Checks MainThread's hand-off of work to the main thread. async queues a callable for the main
 * event loop, and sync blocks the caller until the callable has run there; on the main thread
 * itself sync runs it at once. After beginShutdown, queued work is dropped and waiting or later
 * sync calls return false. cleanup resets the shutdown state so every test starts with hand-offs
 * enabled.
 */
#include "MainThread.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

class MainThreadTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { MainThread::resetShutdown(); }

    void asyncKeepsEachThreadsOrder()
    {
        constexpr int Threads = 4;
        constexpr int PerThread = 200;
        std::vector<std::pair<int, int>> received; // touched on the main thread only
        // Set if any queued call finds itself off the main thread.
        bool offMainThread = false;
        std::vector<std::thread> workers;
        for (int t = 0; t < Threads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = 0; i < PerThread; ++i)
                    MainThread::async([&, t, i] {
                        offMainThread |= !MainThread::isCurrent();
                        received.emplace_back(t, i);
                    });
            });
        }
        for (auto &w : workers)
            w.join();
        // QTRY spins the event loop until all 4 * 200 = 800 calls have run; the long timeout
        // allows for slow machines.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), size_t(Threads * PerThread), 10000);
        QVERIFY(!offMainThread);
        std::vector<int> next(Threads, 0);
        for (const auto &[t, i] : received) {
            // Calls from different threads may interleave, but each thread's indices must arrive
            // in order 0, 1, 2 and so on.
            QCOMPARE(i, next[t]);
            ++next[t];
        }
    }

    void asyncFromTheMainThreadIsQueuedNotRunInline()
    {
        QList<int> order;
        MainThread::async([&] { order.append(1); });
        // Runs before the queued lambda, which can only run once QTRY_COMPARE spins the event
        // loop.
        order.append(0);
        QTRY_COMPARE(order, (QList<int>{0, 1}));
    }

    void syncWaitsForTheWork()
    {
        int value = 0;
        bool ranOnMain = false;
        std::atomic<int> seenByWorker{-1};
        std::atomic<bool> returned{false};
        std::thread worker([&] {
            const bool ran = MainThread::sync([&] {
                ranOnMain = MainThread::isCurrent();
                value = 42;
            });
            // -2 marks a sync that reported failure, kept apart from the initial -1.
            seenByWorker = ran ? value : -2;
            returned = true;
        });
        // Waits by spinning the event loop rather than by join, because the worker's sync needs
        // the main loop to run its callable.
        QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 10000);
        worker.join();
        QCOMPARE(seenByWorker.load(), 42);
        QVERIFY(ranOnMain);
        // On the main thread itself it runs at once.
        bool inline_ = false;
        QVERIFY(MainThread::sync([&] { inline_ = true; }));
        QVERIFY(inline_);
    }

    void waitsGiveUpOnceShutdownHasBegun()
    {
        // The main thread does not run its event loop here: without the shutdown the worker
        // would wait for ever.
        std::atomic<bool> ran{false};
        bool result = true;
        std::thread worker([&] { result = MainThread::sync([&] { ran = true; }); });
        // The worker may already be waiting or not yet have called sync; either way its sync must
        // return false.
        MainThread::beginShutdown();
        worker.join();
        QCOMPARE(result, false);

        // Work handed off after the start of shutdown is dropped; the abandoned call never runs.
        MainThread::async([&] { ran = true; });
        // Two passes, so an event posted while the first one is handled is processed as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!ran.load());

        std::thread late([&] { result = MainThread::sync([&] { ran = true; }); });
        late.join();
        QCOMPARE(result, false);
    }
};

QTEST_GUILESS_MAIN(MainThreadTest)
#include "tst_MainThread.moc"
