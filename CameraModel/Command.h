#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// Base of every unit of camera work run by a CommandProcessor. `execute` runs on the
// processor's worker thread; results go to the observer on the main thread.
class Command
{
public:
    explicit Command(QObject *observer);
    virtual ~Command();

    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    // True when done; false asks the processor to run the command again later.
    virtual bool execute();

    QObject *observer() const { return m_observer; }

protected:
    // Queues `call` to the main thread (where observers live) and returns at once. Calls run in the order
    // they were queued; a call whose observer has been destroyed in the meantime is dropped.
    void notifyObserver(std::function<void()> call) const;

private:
    QPointer<QObject> m_observer;
};
