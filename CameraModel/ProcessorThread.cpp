#include "ProcessorThread.h"

#include "Command.h"
#include "ProcessorThreadDelegate.h"
#include "TimeSource.h"

#include <QThread>

namespace {
constexpr double PollInterval = 0.001;
constexpr double RetryDelay = 0.5;
}

ProcessorThread::ProcessorThread(ProcessorThreadDelegate *delegate)
    : m_state(std::make_shared<State>())
{
    m_state->delegate = delegate;
}

ProcessorThread::~ProcessorThread()
{
    bool executing = false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->delegate = nullptr;
        m_state->cancelled.store(true);
        executing = m_state->executing;
    }
    if (!m_thread.joinable())
        return;
    // Joining is safe only while the worker is between commands: a running command may be
    // waiting for the thread that destroys us.
    if (executing || m_thread.get_id() == std::this_thread::get_id())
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
    m_state->cancelled.store(true);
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
    while (!state->cancelled.load()) {
        TimeSource::sleep(PollInterval);

        std::shared_ptr<Command> command;
        {
            std::lock_guard lock(state->mutex);
            if (state->cancelled.load() || !state->delegate)
                continue;
            command = state->delegate->processorThreadGetNextCommand(self);
            state->executing = command != nullptr;
        }
        if (!command)
            continue;

        const bool done = command->execute();
        if (!done) {
            TimeSource::sleep(RetryDelay);
            std::lock_guard lock(state->mutex);
            if (state->delegate)
                state->delegate->processorThreadRepostCommand(self, command);
        }
        {
            std::lock_guard lock(state->mutex);
            state->executing = false;
        }
        command.reset();
    }
    state->finished.store(true);
}
