#include "GPhoto2Worker.h"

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
    bool idleAgain = false;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            if (!idleAgain)
                m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping || m_woken; });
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
        } else {
            idleAgain = m_idle && m_idle();
        }
    }
}
