#include "ProcessorThread.h"

#include "Command.h"
#include "ProcessorThreadDelegate.h"
#include "TimeSource.h"

#include <QThread>
#include <pthread.h>

namespace {
constexpr double RetryDelay = 0.5;
}

ProcessorThread::ProcessorThread(ProcessorThreadDelegate *delegate)
    : m_state(std::make_shared<State>())
{
    m_state->delegate = delegate;
}

ProcessorThread::~ProcessorThread()
{
    bool running = false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->delegate = nullptr;
        m_state->cancelled.store(true);
        running = m_state->executing && !m_state->retrying;
    }
    m_state->wakeUp.notify_all();
    if (!m_thread.joinable())
        return;
    // Joining is safe only while the worker is between commands: a running command may be
    // waiting for the thread that destroys us. A retry's wait ends at once.
    if (running || m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void ProcessorThread::start(const QString &name)
{
    if (m_thread.joinable() || m_state->finished.load())
        return;
    m_thread = std::thread(&ProcessorThread::run, this, m_state, name);
}

void ProcessorThread::cancel()
{
    {
        // Under the lock, so that a worker about to sleep cannot miss it.
        std::lock_guard lock(m_state->mutex);
        m_state->cancelled.store(true);
    }
    m_state->wakeUp.notify_all();
}

void ProcessorThread::wake()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->commandPosted = true;
    }
    m_state->wakeUp.notify_all();
}

void ProcessorThread::setDelegate(ProcessorThreadDelegate *delegate)
{
    std::lock_guard lock(m_state->mutex);
    m_state->delegate = delegate;
}

bool ProcessorThread::isStarted() const
{
    return m_thread.joinable() || m_state->finished.load();
}

bool ProcessorThread::isCancelled() const
{
    return m_state->cancelled.load();
}

bool ProcessorThread::isFinished() const
{
    return m_state->finished.load();
}

bool ProcessorThread::isExecuting() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->executing;
}

void ProcessorThread::run(ProcessorThread *self, std::shared_ptr<State> state, QString name)
{
    QThread::currentThread()->setObjectName(name);
    // The name the system shows (top -H, debuggers) holds at most 15 bytes.
    pthread_setname_np(pthread_self(), name.toUtf8().left(15).constData());
    std::unique_lock lock(state->mutex);
    while (!state->cancelled.load()) {
        // A post after this point sets the mark again: `wake` needs the lock held until the wait.
        state->commandPosted = false;
        std::shared_ptr<Command> command = state->delegate ? state->delegate->processorThreadGetNextCommand(self) : nullptr;
        if (!command) {
            state->wakeUp.wait(lock, [&] { return state->cancelled.load() || state->commandPosted; });
            continue;
        }
        state->executing = true;
        lock.unlock();
        const bool done = command->execute();
        lock.lock();
        if (!done) {
            state->retrying = true;
            state->wakeUp.wait_for(lock, TimeSource::realDuration(RetryDelay), [&] { return state->cancelled.load(); });
            state->retrying = false;
            // Handed back even after a stop: the queue keeps what was not done.
            if (state->delegate)
                state->delegate->processorThreadRepostCommand(self, command);
        }
        state->executing = false;
        // Released outside the lock: it may hold the last reference to a model.
        lock.unlock();
        command.reset();
        lock.lock();
    }
    state->finished.store(true);
}
