#include "MainThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {
std::atomic<bool> shuttingDown{false};

std::mutex queueMutex;
std::deque<std::function<void()>> queue;

// Runs the oldest queued work; one queued event is posted per item, so every item keeps its
// place among the other events of the main thread.
void runNext()
{
    std::function<void()> work;
    {
        std::lock_guard lock(queueMutex);
        if (queue.empty())
            return;
        work = std::move(queue.front());
        queue.pop_front();
    }
    work();
}

// One queued call of Qt's. Qt allocates its call object here and the main thread reads it after
// Qt's own event-queue locking, which the thread sanitizer cannot see into (Qt is not built for
// it); cmake/tsan.supp names this function so that only that hand-over is left out of reports.
[[gnu::noinline]] void postRunNextThroughQtEventQueue(QCoreApplication *app)
{
    QMetaObject::invokeMethod(app, &runNext, Qt::QueuedConnection);
}

void enqueue(QCoreApplication *app, std::function<void()> work)
{
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(std::move(work));
    }
    postRunNextThroughQtEventQueue(app);
}

struct PendingCall
{
    std::mutex mutex;
    std::condition_variable done;
    bool started = false;
    bool finished = false;
    bool abandoned = false;
};
} // namespace

bool MainThread::isCurrent()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainThread::async(std::function<void()> work)
{
    auto *app = QCoreApplication::instance();
    if (!app || shuttingDown.load())
        return;
    enqueue(app, std::move(work));
}

void MainThread::async(const QObject *guard, std::function<void()> work)
{
    async([guard = QPointer<const QObject>(guard), work = std::move(work)] {
        if (guard)
            work();
    });
}

bool MainThread::sync(std::function<void()> work, const std::atomic<bool> *giveUp)
{
    if (isCurrent()) {
        work();
        return true;
    }
    auto *app = QCoreApplication::instance();
    if (!app || shuttingDown.load())
        return false;

    auto call = std::make_shared<PendingCall>();
    enqueue(app, [call, work = std::move(work)] {
        {
            std::lock_guard lock(call->mutex);
            if (call->abandoned)
                return;
            call->started = true;
        }
        work();
        std::lock_guard lock(call->mutex);
        call->finished = true;
        call->done.notify_all();
    });

    std::unique_lock lock(call->mutex);
    while (!call->finished) {
        call->done.wait_for(lock, std::chrono::milliseconds(20));
        // Work that has started is waited for: it may use the caller's stack.
        if (!call->started && (shuttingDown.load() || (giveUp && giveUp->load()))) {
            call->abandoned = true;
            return false;
        }
    }
    return true;
}

void MainThread::beginShutdown()
{
    shuttingDown.store(true);
}

bool MainThread::isShuttingDown()
{
    return shuttingDown.load();
}

void MainThread::resetShutdown()
{
    shuttingDown.store(false);
}
