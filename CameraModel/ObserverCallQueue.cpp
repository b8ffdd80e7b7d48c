/*
 * One queue object, created once and never deleted, is moved to the application's thread so that
 * its queued `runNext` runs there. `post` appends an entry under the mutex and queues one
 * `runNext`, which takes the oldest entry.
 */
#include "ObserverCallQueue.h"

#include <QCoreApplication>
#include <QThread>

ObserverCallQueue &ObserverCallQueue::instance()
{
    static ObserverCallQueue *queue = [] {
        auto *created = new ObserverCallQueue;
        // Without a QCoreApplication the object stays on the thread that first called `instance`.
        if (auto *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *queue;
}

void ObserverCallQueue::post(QObject *observer, std::function<void()> call)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({QPointer<QObject>(observer), std::move(call)});
    }
    // One event per call, so calls keep their place among other work handed to the main thread.
    QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
}

void ObserverCallQueue::runNext()
{
    Entry entry;
    {
        std::lock_guard lock(m_mutex);
        if (m_entries.empty())
            return;
        entry = std::move(m_entries.front());
        m_entries.pop_front();
    }
    if (entry.observer && entry.call)
        entry.call();
}
