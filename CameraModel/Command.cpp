#include "Command.h"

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
    QMetaObject::invokeMethod(observer, std::move(call), Qt::QueuedConnection);
}
