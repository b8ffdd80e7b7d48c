/*
 * Runs delayed work on one thread per clock, earliest deadline first. The owner and the thread
 * share State through a shared pointer, so the state outlives the clock for as long as the thread
 * still runs.
 */
#include "CameraClock.h"

#include "TimeSource.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

using SteadyClock = std::chrono::steady_clock;

struct CameraClock::State
{
    std::mutex mutex;
    std::condition_variable wake;
    // Keyed by deadline; the multimap keeps equal deadlines in scheduling order, and the id lets
    // cancel find an entry.
    std::multimap<SteadyClock::time_point, std::pair<int, std::function<void()>>> tasks;
    bool stopping = false;
    // Ids count up from 1; schedule returns -1 once the clock is stopping.
    int nextId = 0;
    std::thread thread;

    void run()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (tasks.empty()) {
                wake.wait(lock);
                continue;
            }
            const auto first = tasks.begin();
            // A copy: the task may be cancelled (and its entry freed) while this waits.
            const SteadyClock::time_point due = first->first;
            if (SteadyClock::now() < due) {
                wake.wait_until(lock, due);
                continue;
            }
            // The entry is moved out and erased before unlocking, so cancel can no longer reach
            // it. The work is cleared before relocking, so its captures are released without the
            // lock held.
            std::function<void()> work = std::move(first->second.second);
            tasks.erase(first);
            lock.unlock();
            work();
            work = nullptr;
            lock.lock();
        }
        // Work still pending at stop is discarded without running.
        tasks.clear();
    }
};

CameraClock::CameraClock()
    : m_state(std::make_shared<State>())
{
    // The thread keeps the state alive, so that stop() may be called from the clock's own work.
    m_state->thread = std::thread([state = m_state] { state->run(); });
}

CameraClock::~CameraClock()
{
    stop();
}

int CameraClock::schedule(double seconds, std::function<void()> work)
{
    const auto due = SteadyClock::now() + std::chrono::milliseconds(TimeSource::realMilliseconds(seconds));
    std::lock_guard lock(m_state->mutex);
    if (m_state->stopping)
        return -1;
    const int id = ++m_state->nextId;
    m_state->tasks.emplace(due, std::make_pair(id, std::move(work)));
    m_state->wake.notify_all();
    return id;
}

void CameraClock::cancel(int id)
{
    std::function<void()> dropped; // destroyed after the lock is given up
    std::lock_guard lock(m_state->mutex);
    for (auto it = m_state->tasks.begin(); it != m_state->tasks.end(); ++it) {
        if (it->second.first == id) {
            dropped = std::move(it->second.second);
            m_state->tasks.erase(it);
            return;
        }
    }
}

void CameraClock::stop()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        m_state->wake.notify_all();
    }
    if (!m_state->thread.joinable())
        return;
    // Joining from the clock's own work would wait on itself, so the thread is detached there and
    // ends once that work returns.
    if (m_state->thread.get_id() == std::this_thread::get_id())
        m_state->thread.detach();
    else
        m_state->thread.join();
}
