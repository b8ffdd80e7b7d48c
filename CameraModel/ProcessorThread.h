#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class ProcessorThreadDelegate;

// The worker of a CommandProcessor: asks its delegate for the next command, runs it, and
// hands a command that asks for a retry back after 0.5 s. While nothing is queued it sleeps
// until `wake` (a command was posted) or `cancel`; a retry's wait also ends at `cancel`.
// The thread runs once. Destroying the object never waits for a command that is still
// running (that command may be waiting for the main thread); the thread then finishes
// that command on its own and ends.
class ProcessorThread
{
public:
    explicit ProcessorThread(ProcessorThreadDelegate *delegate);
    ~ProcessorThread();

    ProcessorThread(const ProcessorThread &) = delete;
    ProcessorThread &operator=(const ProcessorThread &) = delete;

    // Starts the thread under the given name; does nothing the second time.
    void start(const QString &name);
    // Asks the loop to end; the command being run finishes first.
    void cancel();
    // A command was queued: an idle worker asks its delegate again. Never call it from the
    // delegate's own callbacks (the worker holds its lock while it calls them).
    void wake();
    void setDelegate(ProcessorThreadDelegate *delegate);

    bool isStarted() const;
    bool isCancelled() const;
    // True once the loop has ended.
    bool isFinished() const;
    // A command is running right now.
    bool isExecuting() const;

private:
    struct State
    {
        std::mutex mutex;              // guards delegate, executing, retrying and commandPosted
        std::condition_variable wakeUp; // commandPosted or cancelled changed
        ProcessorThreadDelegate *delegate = nullptr;
        bool executing = false;
        bool retrying = false;      // waiting to hand a command back: no command is running
        bool commandPosted = false; // set by wake, cleared each time the worker asks for work
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
    };
    static void run(ProcessorThread *self, std::shared_ptr<State> state, QString name);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
