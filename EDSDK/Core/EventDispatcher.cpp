/*
 * Queues closures under a mutex, and each post asks the main thread for one drain. A drain runs
 * until the queue is empty, so later drains may find nothing.
 */
#include "EventDispatcher.h"

#include "MainThread.h"

#include <QCoreApplication>

EventDispatcher &EventDispatcher::instance()
{
    // Never destroyed: objects still alive at exit may call in while statics go away.
    static auto *dispatcher = new EventDispatcher;
    return *dispatcher;
}

void EventDispatcher::post(std::function<void()> event)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(event));
    }
    MainThread::async([] { EventDispatcher::instance().dispatchPending(); });
}

void EventDispatcher::dispatchPending()
{
    if (QCoreApplication::instance() && !MainThread::isCurrent())
        return;
    for (;;) {
        std::function<void()> event;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                return;
            event = std::move(m_pending.front());
            m_pending.pop_front();
        }
        // The event runs with the mutex released, so an event that posts again appends to the
        // queue and is run by this same loop.
        event();
    }
}

void EventDispatcher::discardPending()
{
    // Because dropped is declared before the lock, the discarded closures are destroyed after the
    // mutex is unlocked.
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(m_mutex);
    dropped.swap(m_pending);
}
