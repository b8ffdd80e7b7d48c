/*
 * Runs the append callback for each offered frame, in offer order, on one worker thread. `offer`,
 * the counters and the worker share one mutex, and the condition variable wakes the worker when a
 * frame arrives or a stop is asked. The worker starts in the constructor and ends only through
 * `drainAndStop`, which the destructor also calls.
 */
#include "MovieVideoQueue.h"

// `m_worker` is the last member declared, so the callback, mutex and deque already exist when the
// thread begins `work()`.
MovieVideoQueue::MovieVideoQueue(std::function<bool(const MovieVideoFrame &)> append)
    : m_append(std::move(append))
    , m_worker([this] { work(); })
{
}

MovieVideoQueue::~MovieVideoQueue()
{
    drainAndStop();
}

bool MovieVideoQueue::offer(MovieVideoFrame frame)
{
    {
        std::lock_guard lock(m_mutex);
        // `m_waiting` counts the frame being appended too: 12 queued plus 1 in `m_append` makes
        // 13, and the next offer is refused.
        if (m_failed || m_stopping || m_waiting >= MaximumWaitingFrames)
            return false;
        ++m_waiting;
        m_frames.push_back(std::move(frame));
    }
    m_wake.notify_one();
    return true;
}

int MovieVideoQueue::numOfWaitingFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

bool MovieVideoQueue::hasFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

void MovieVideoQueue::drainAndStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

void MovieVideoQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // After a stop the loop keeps taking frames until none is left, so every frame offered
        // before the stop is still appended.
        m_wake.wait(lock, [this] { return m_stopping || !m_frames.empty(); });
        if (m_frames.empty())
            return; // stopping, and nothing left
        MovieVideoFrame frame = std::move(m_frames.front());
        m_frames.pop_front();
        // A frame stays counted as waiting until it is in the movie: the limit covers the
        // encoder's work too, not only the line in front of it.
        if (!m_failed) {
            // The lock is released around the append, so `offer` never waits for the encoder.
            lock.unlock();
            const bool appended = m_append(frame);
            // The frame's data is released here, before the mutex is taken again.
            frame = {};
            lock.lock();
            if (!appended) {
                m_failed = true;
                // The discarded frames leave the count here; the one just taken leaves it below,
                // like any other.
                m_waiting -= int(m_frames.size());
                m_frames.clear();
            }
        }
        --m_waiting;
    }
}
