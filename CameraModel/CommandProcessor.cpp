#include "CommandProcessor.h"

#include "Command.h"
#include "ProcessorThread.h"

#include <QStringLiteral>

CommandProcessor::CommandProcessor()
    : m_executionThread(std::make_unique<ProcessorThread>(this))
{
}

CommandProcessor::~CommandProcessor()
{
    m_executionThread->setDelegate(nullptr);
    m_executionThread->cancel();
    m_executionThread.reset();
    std::deque<std::shared_ptr<Command>> dropped;
    {
        std::lock_guard lock(m_threadLock);
        dropped.swap(m_queue);
    }
    // Commands are destroyed outside the lock: one may hold the last reference to its camera.
}

void CommandProcessor::start()
{
    m_executionThread->start(QStringLiteral("Command Processor"));
}

void CommandProcessor::stop()
{
    m_executionThread->cancel();
}

void CommandProcessor::postCommand(std::shared_ptr<Command> command)
{
    if (!command)
        return;
    enqueue(std::move(command));
    m_executionThread->wake();
}

void CommandProcessor::enqueue(std::shared_ptr<Command> command)
{
    std::lock_guard lock(m_threadLock);
    m_queue.push_back(std::move(command));
}

bool CommandProcessor::isBusy() const
{
    // The worker takes the queue's lock under its own: never the other way round.
    return queuedCommandCount() > 0 || m_executionThread->isExecuting();
}

int CommandProcessor::removeQueuedCommands(const std::function<bool(const Command &)> &predicate)
{
    std::lock_guard lock(m_threadLock);
    const auto removed = std::erase_if(m_queue, [&](const std::shared_ptr<Command> &command) { return predicate(*command); });
    return int(removed);
}

std::shared_ptr<Command> CommandProcessor::getCommandFromQueue()
{
    std::lock_guard lock(m_threadLock);
    if (m_queue.empty())
        return nullptr;
    std::shared_ptr<Command> command = std::move(m_queue.front());
    m_queue.pop_front();
    return command;
}

bool CommandProcessor::isStarted() const
{
    return m_executionThread->isStarted();
}

bool CommandProcessor::isStopped() const
{
    return m_executionThread->isCancelled();
}

bool CommandProcessor::isFinished() const
{
    return m_executionThread->isFinished();
}

int CommandProcessor::queuedCommandCount() const
{
    std::lock_guard lock(m_threadLock);
    return int(m_queue.size());
}

std::shared_ptr<Command> CommandProcessor::processorThreadGetNextCommand(ProcessorThread *)
{
    return getCommandFromQueue();
}

void CommandProcessor::processorThreadRepostCommand(ProcessorThread *, std::shared_ptr<Command> command)
{
    // The worker asks for its next command right after this: no wake-up needed (nor allowed,
    // as it holds its own lock here).
    enqueue(std::move(command));
}
