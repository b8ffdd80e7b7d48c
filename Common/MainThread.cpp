#include "MainThread.h"

#include <QCoreApplication>
#include <QEvent>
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

// One posted event per queued item, so every item keeps its place among the other events of the
// main thread. The event is made before its item goes into the queue, and the main thread takes the
// queue's mutex before it reads the event or Qt deletes it: the hand-over from the posting thread is
// one the thread sanitizer sees, as Qt's own event-queue locking is invisible to it.
class RunNextEvent : public QEvent
{
public:
    RunNextEvent()
        : QEvent(eventType())
    {
    }
    ~RunNextEvent() override { std::lock_guard lock(queueMutex); }

    static Type eventType()
    {
        static const auto type = Type(registerEventType());
        return type;
    }
};

// Lives on the main thread and runs the oldest queued work for each event it receives.
class Receiver : public QObject
{
public:
    bool event(QEvent *event) override
    {
        std::unique_lock lock(queueMutex);
        if (event->type() != RunNextEvent::eventType()) {
            lock.unlock();
            return QObject::event(event);
        }
        if (queue.empty())
            return true;
        std::function<void()> work = std::move(queue.front());
        queue.pop_front();
        lock.unlock();
        work();
        return true;
    }
};

// Made once, by whichever thread queues first, and handed to the main thread.
QObject *receiverOnMainThread(QCoreApplication *app)
{
    static std::mutex mutex;
    static Receiver *receiver = nullptr; // kept to the end: events may still arrive while statics go
    std::lock_guard lock(mutex);
    if (!receiver) {
        receiver = new Receiver;
        if (receiver->thread() != app->thread())
            receiver->moveToThread(app->thread());
    }
    return receiver;
}

void enqueue(QCoreApplication *app, std::function<void()> work)
{
    QObject *receiver = receiverOnMainThread(app);
    auto *event = new RunNextEvent;
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(std::move(work));
    }
    QCoreApplication::postEvent(receiver, event);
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
