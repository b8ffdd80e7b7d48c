#include "GPhoto2Worker.h"

#include <chrono>

GPhoto2Worker::GPhoto2Worker(std::function<bool()> idle)
    : m_idle(std::move(idle))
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
    // The idle step holds the thread for a while (libgphoto2 waits for the camera's events), and
    // a job that arrives meanwhile waits with it. Jobs often come in a stream (live-view frames,
    // one asked for as soon as the last is shown): right after a job the thread waits a little
    // for the next one before it goes idle, but not so long that the camera's events starve.
    using Clock = std::chrono::steady_clock;
    constexpr auto NextJobGrace = std::chrono::milliseconds(20);
    constexpr auto LongestWithoutIdle = std::chrono::milliseconds(100);
    bool idleAgain = false;
    bool jobJustRan = false;
    Clock::time_point lastIdle = Clock::now();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            const auto jobOrStop = [this] { return !m_jobs.empty() || m_stopping; };
            if (!idleAgain)
                m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping || m_woken; });
            else if (jobJustRan && Clock::now() - lastIdle < LongestWithoutIdle)
                m_changed.wait_for(lock, NextJobGrace, jobOrStop);
            m_woken = false;
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            } else if (m_stopping) {
                return;
            }
        }
        if (job) {
            job();
            idleAgain = true; // the job may have opened the way for events
            jobJustRan = true;
        } else {
            idleAgain = m_idle && m_idle();
            jobJustRan = false;
            lastIdle = Clock::now();
        }
    }
}
