#pragma once

#include "LogindInhibitor.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Keeps the computer awake while an automated shot runs: an idle inhibitor of systemd-logind
// and, where the desktop offers it, an org.freedesktop.ScreenSaver inhibition. One assertion
// at a time; the reason it was taken with stays until it is released.
class SleepGuard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint32 preventSleepAssertionID READ preventSleepAssertionID NOTIFY assertionChanged)
public:
    // The buses default to the ones named by DBUS_SYSTEM_BUS_ADDRESS / DBUS_SESSION_BUS_ADDRESS.
    explicit SleepGuard(QObject *parent = nullptr);
    SleepGuard(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent = nullptr);
    ~SleepGuard() override;

    // Takes the assertion with `reason` unless one is held. When no service takes it the id
    // stays 0 and the next call tries again.
    void disableSleepMode(const QString &reason);
    // Releases a held assertion.
    void enableSleepMode();

    // 0 while no assertion is held.
    quint32 preventSleepAssertionID() const { return m_assertionId; }
    QString assertionReason() const { return m_reason; }

signals:
    void assertionChanged();

private:
    bool inhibitScreenSaver(const QString &reason);
    void uninhibitScreenSaver();

    QDBusConnection m_sessionBus;
    LogindInhibitor m_idleInhibitor;
    quint32 m_screenSaverCookie = 0;
    bool m_screenSaverInhibited = false;
    quint32 m_assertionId = 0;
    quint32 m_lastAssertionId = 0;
    QString m_reason;
};
