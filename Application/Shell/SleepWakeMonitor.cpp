/*
 * Subscribes to logind's PrepareForSleep signal on the system bus and holds a sleep delay lock
 * while it watches. When the signal carries true, computerWillSleep is emitted and then the lock
 * is released so the suspend can go on. When it carries false, the lock is taken again before
 * computerDidWake is emitted, ready for the next sleep.
 */
#include "SleepWakeMonitor.h"

#include <QDBusError>
#include <QDebug>

namespace {
const QString DelayReason = QStringLiteral("Korvelle: Closing the camera connection before sleep");
} // namespace

SleepWakeMonitor::SleepWakeMonitor(QObject *parent)
    : SleepWakeMonitor(QDBusConnection::systemBus(), parent)
{
}

SleepWakeMonitor::SleepWakeMonitor(QDBusConnection systemBus, QObject *parent)
    : QObject(parent)
    , m_bus(systemBus)
    , m_delayLock(systemBus)
{
}

bool SleepWakeMonitor::start()
{
    // Repeated calls keep the single subscription and never take a second lock.
    if (m_watching)
        return true;
    if (!m_bus.isConnected()) {
        qInfo() << "No system bus: the camera is not closed around computer sleep";
        return false;
    }
    m_watching = m_bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                               QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                               this, SLOT(handlePrepareForSleep(bool)));
    if (!m_watching) {
        qInfo() << "Cannot watch logind's sleep notices:" << m_bus.lastError().message();
        return false;
    }
    // The delay lock is taken only after the subscription succeeds, so sleep is never held back
    // without someone to release it.
    m_delayLock.acquire(QStringLiteral("sleep"), DelayReason, QStringLiteral("delay"));
    return true;
}

void SleepWakeMonitor::handlePrepareForSleep(bool sleeping)
{
    if (sleeping) {
        emit computerWillSleep();
        // Everything is closed: let the computer go.
        m_delayLock.release();
    } else {
        m_delayLock.acquire(QStringLiteral("sleep"), DelayReason, QStringLiteral("delay"));
        emit computerDidWake();
    }
}
