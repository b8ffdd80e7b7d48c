#include "Command.h"

#include "ObserverCallQueue.h"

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
    QObject *observer = m_observer.data();
    if (!observer)
        return;
    ObserverCallQueue::instance().post(observer, std::move(call));
}
