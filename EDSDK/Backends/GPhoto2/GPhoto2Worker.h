#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The one thread that owns a camera's libgphoto2 handle. It runs the jobs handed to it one at a
// time, in order, and between jobs an idle step (a short look at the camera's events). The idle
// step answers when it wants to run again; a job that comes meanwhile never waits for a pause.
class GPhoto2Worker
{
public:
    enum class Next {
        Now,        // more may be waiting: again at once
        AfterPause, // again after the poll interval
        Never,      // not until wake()
    };
    // `pollInterval`: the pause of Next::AfterPause.
    explicit GPhoto2Worker(std::function<Next()> idle,
                           std::chrono::milliseconds pollInterval = std::chrono::milliseconds(20));
    // Stops the thread (see stop()) and joins it.
    ~GPhoto2Worker();

    // Runs `job` on the worker and waits for it; on the worker itself, runs it at once. False
    // when the worker has stopped and the job did not run.
    bool run(const std::function<void()> &job);
    // Queues `job` without waiting; false when the worker has stopped.
    bool post(std::function<void()> job);
    // Wakes the thread so that it calls the idle step again.
    void wake();
    // The jobs queued so far still run; later ones are refused. Any thread.
    void stop();
    bool isCurrent() const;

private:
    void loop();

    const std::function<Next()> m_idle;
    const std::chrono::milliseconds m_pollInterval;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    bool m_woken = false;
    std::thread m_thread;
};
