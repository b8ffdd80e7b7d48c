/*
 * Owns a sequence's thread and its cancel mark. Every wait returns early once the mark is set.
 */
#include "SequenceThread.h"

#include "TimeSource.h"

SequenceThread::~SequenceThread()
{
    cancel();
    // On its own thread the sequence cannot join itself, so the thread is detached there.
    if (m_thread.joinable()) {
        // A sequence that ends by itself drops its own last reference on its own thread.
        if (isCurrent())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void SequenceThread::start(std::function<void()> body)
{
    m_thread = std::thread(std::move(body));
}

void SequenceThread::cancel()
{
    {
        // Set under the mutex, so a waiter between its check and its sleep cannot miss the notify.
        std::lock_guard lock(m_mutex);
        m_cancelled.store(true);
    }
    m_wake.notify_all();
}

void SequenceThread::join()
{
    // Keeps two callers from joining the same thread at once.
    std::lock_guard lock(m_joinMutex);
    if (m_thread.joinable() && !isCurrent())
        m_thread.join();
}

bool SequenceThread::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

bool SequenceThread::waitFor(double seconds)
{
    return waitUntil(std::chrono::steady_clock::now() + TimeSource::realDuration(seconds));
}

bool SequenceThread::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // True only when the deadline passed without a cancel.
    return !m_wake.wait_until(lock, deadline, [this] { return m_cancelled.load(); });
}
