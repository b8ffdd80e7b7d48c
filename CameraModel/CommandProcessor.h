#pragma once

#include "ProcessorThreadDelegate.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class Command;
class ProcessorThread;

// A first-in, first-out queue of commands and one worker thread ("Command Processor") that
// runs them one at a time. Any thread may post. A command whose `execute` returns false is
// queued again at the tail 0.5 s later. The worker runs once: start it at most once.
class CommandProcessor : public ProcessorThreadDelegate
{
public:
    CommandProcessor();
    ~CommandProcessor() override;

    CommandProcessor(const CommandProcessor &) = delete;
    CommandProcessor &operator=(const CommandProcessor &) = delete;

    void start();
    // Asks the worker to end after its current command; does not wait, leaves the queue.
    void stop();
    void postCommand(std::shared_ptr<Command> command);
    std::shared_ptr<Command> getCommandFromQueue();

    bool isStarted() const;
    bool isStopped() const;
    // The worker has left its loop (after `stop`).
    bool isFinished() const;
    int queuedCommandCount() const;
    // Commands queued or running.
    bool isBusy() const;
    // Takes the queued commands for which `predicate` holds out of the queue (a running one
    // is left alone); returns how many.
    int removeQueuedCommands(const std::function<bool(const Command &)> &predicate);

    std::shared_ptr<Command> processorThreadGetNextCommand(ProcessorThread *thread) override;
    void processorThreadRepostCommand(ProcessorThread *thread, std::shared_ptr<Command> command) override;

private:
    void enqueue(std::shared_ptr<Command> command);

    std::unique_ptr<ProcessorThread> m_executionThread;
    std::deque<std::shared_ptr<Command>> m_queue;
    mutable std::mutex m_threadLock;
};
