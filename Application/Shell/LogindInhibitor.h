#pragma once

#include <QDBusConnection>
#include <QString>

// One inhibitor lock of systemd-logind: Inhibit(what, who, why, mode) hands back a file
// descriptor; the lock lasts until that descriptor is closed.
class LogindInhibitor
{
public:
    explicit LogindInhibitor(QDBusConnection systemBus);
    ~LogindInhibitor();
    LogindInhibitor(const LogindInhibitor &) = delete;
    LogindInhibitor &operator=(const LogindInhibitor &) = delete;

    // Takes the lock (what: "idle", "sleep", ...; mode: "block" or "delay"). Returns false and
    // logs why when logind is not reachable or refuses. Taking a held lock again changes nothing.
    bool acquire(const QString &what, const QString &why, const QString &mode);
    // Closes the descriptor; nothing when no lock is held.
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    QDBusConnection m_bus;
    int m_fd = -1;
};
