#include "MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
std::atomic<bool> shuttingDown{false};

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
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool MainThread::sync(std::function<void()> work)
{
    if (isCurrent()) {
        work();
        return true;
    }
    auto *app = QCoreApplication::instance();
    if (!app || shuttingDown.load())
        return false;

    auto call = std::make_shared<PendingCall>();
    QMetaObject::invokeMethod(app, [call, work = std::move(work)] {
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
    }, Qt::QueuedConnection);

    std::unique_lock lock(call->mutex);
    while (!call->finished) {
        call->done.wait_for(lock, std::chrono::milliseconds(20));
        // Work that has started is waited for: it may use the caller's stack.
        if (!call->started && shuttingDown.load()) {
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
