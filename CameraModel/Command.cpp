/*
 * The base command does nothing and reports itself done. notifyObserver queues calls on the main
 * thread for an observer that is still alive.
 */
#include "Command.h"

#include "MainThread.h"

Command::Command(QObject *observer)
    : m_observer(observer)
{
}

Command::~Command() = default;

bool Command::execute()
{
    return true;
}

void Command::notifyObserver(std::function<void()> call) const
{
    // The QPointer reads null once the observer is destroyed, so nothing is queued then.
    QObject *observer = m_observer.data();
    if (!observer)
        return;
    MainThread::async(observer, std::move(call));
}
