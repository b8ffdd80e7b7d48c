#include "GPhoto2Worker.h"

#include <utility>

GPhoto2Worker::GPhoto2Worker(std::function<Next()> idle, std::chrono::milliseconds pollInterval)
    : m_idle(std::move(idle))
    , m_pollInterval(pollInterval)
    , m_thread([this] { loop(); })
{
}

GPhoto2Worker::~GPhoto2Worker()
{
    stop();
    if (m_thread.joinable()) {
        if (isCurrent())
            m_thread.detach(); // the last owner let go on the worker itself: it ends by itself
        else
            m_thread.join();
    }
}

bool GPhoto2Worker::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

bool GPhoto2Worker::run(const std::function<void()> &job)
{
    if (isCurrent()) {
        job();
        return true;
    }
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    const bool queued = post([&] {
        job();
        std::lock_guard lock(doneMutex);
        done = true;
        doneChanged.notify_all();
    });
    if (!queued)
        return false;
    std::unique_lock lock(doneMutex);
    doneChanged.wait(lock, [&] { return done; });
    return true;
}

bool GPhoto2Worker::post(std::function<void()> job)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return false;
    m_jobs.push_back(std::move(job));
    m_changed.notify_all();
    return true;
}

void GPhoto2Worker::wake()
{
    std::lock_guard lock(m_mutex);
    m_woken = true;
    m_changed.notify_all();
}

void GPhoto2Worker::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_changed.notify_all();
}

void GPhoto2Worker::loop()
{
    // Jobs often come in a stream (live-view frames, one asked for as soon as the last is shown).
    // They run as they come, and the idle step takes its turn between them when it is due, so
    // that neither starves the other.
    using Clock = std::chrono::steady_clock;
    Next next = Next::Never;
    Clock::time_point idleDueAt = Clock::now();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [this] { return !m_jobs.empty() || m_stopping || m_woken; };
            if (next == Next::Never)
                m_changed.wait(lock, ready);
            else
                m_changed.wait_until(lock, idleDueAt, ready);
            if (std::exchange(m_woken, false)) {
                next = Next::Now;
                idleDueAt = Clock::now();
            }
            const bool idleDue = !m_stopping && next != Next::Never && Clock::now() >= idleDueAt;
            if (!m_jobs.empty() && !idleDue) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            } else if (m_stopping && m_jobs.empty()) {
                return;
            } else if (!idleDue) {
                continue;
            }
        }
        if (job) {
            job();
            if (next == Next::Never) { // the job may have opened the way for events
                next = Next::AfterPause;
                idleDueAt = Clock::now() + m_pollInterval;
            }
        } else {
            next = m_idle ? m_idle() : Next::Never;
            idleDueAt = Clock::now() + (next == Next::Now ? Clock::duration::zero() : m_pollInterval);
        }
    }
}
