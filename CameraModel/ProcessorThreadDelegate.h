#pragma once

#include <memory>

class Command;
class ProcessorThread;

// What a ProcessorThread asks of the processor that feeds it.
class ProcessorThreadDelegate
{
public:
    virtual ~ProcessorThreadDelegate() = default;
    // The next command to run, or null when nothing is waiting.
    virtual std::shared_ptr<Command> processorThreadGetNextCommand(ProcessorThread *thread) = 0;
    // Queues a command again that asked to be run later.
    virtual void processorThreadRepostCommand(ProcessorThread *thread, std::shared_ptr<Command> command) = 0;
};
