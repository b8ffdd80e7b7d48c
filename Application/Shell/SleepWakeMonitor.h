#pragma once

#include "LogindInhibitor.h"

#include <QDBusConnection>
#include <QObject>

// The computer's sleep and wake notices from systemd-logind (PrepareForSleep). A delay
// inhibitor holds the sleep back until the listeners of computerWillSleep() have run;
// it is taken again after wake.
class SleepWakeMonitor : public QObject
{
    Q_OBJECT
public:
    explicit SleepWakeMonitor(QObject *parent = nullptr);
    SleepWakeMonitor(QDBusConnection systemBus, QObject *parent = nullptr);

    // Subscribes to the notices and takes the delay lock. False (logged) when logind is not there.
    bool start();
    bool isWatching() const { return m_watching; }
    bool holdsDelayLock() const { return m_delayLock.isHeld(); }

signals:
    void computerWillSleep();
    void computerDidWake();

private slots:
    void handlePrepareForSleep(bool sleeping);

private:
    QDBusConnection m_bus;
    LogindInhibitor m_delayLock;
    bool m_watching = false;
};
