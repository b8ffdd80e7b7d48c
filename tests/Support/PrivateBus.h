#pragma once

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

// A private D-Bus daemon for one test, with python3-dbusmock stand-ins for the desktop's
// services (logind, the screen saver) on it.
class PrivateBus
{
public:
    struct Inhibitor
    {
        QString what, who, why, mode;
    };

    PrivateBus();
    ~PrivateBus();

    static bool dbusmockAvailable();

    // Starts the daemon; false with `why` set when it cannot run.
    bool start(QString *why);
    QString address() const { return m_address; }
    // A fresh connection of our own to the private bus.
    QDBusConnection connect(const QString &name);

    bool startLogind(QString *why);
    bool startScreenSaver(QString *why);

    QList<Inhibitor> logindInhibitors();
    void emitPrepareForSleep(bool sleeping);
    // Method calls the screen saver stand-in received, as "Inhibit", "UnInhibit" with arguments.
    QList<QVariantList> screenSaverCalls(const QString &method);

private:
    bool startMock(const QStringList &arguments, const QString &service, QString *why);
    QDBusConnection control();

    std::unique_ptr<QProcess> m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_mocks;
    QString m_address;
    QStringList m_connectionNames;
};
