/*
 * Keeps the computer awake with up to two inhibitions: a logind idle lock on the system bus
 * through LogindInhibitor and, if the session bus has the ScreenSaver service, an Inhibit call
 * whose cookie is kept for UnInhibit. disableSleepMode takes both and counts the assertion as held
 * when at least one succeeds. enableSleepMode releases both, and the destructor calls it so a held
 * assertion does not outlive the object.
 */
#include "SleepGuard.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDebug>

namespace {
const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const int CallTimeoutMilliseconds = 3000;
} // namespace

SleepGuard::SleepGuard(QObject *parent)
    : SleepGuard(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), parent)
{
}

SleepGuard::SleepGuard(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent)
    : QObject(parent)
    , m_sessionBus(std::move(sessionBus))
    , m_idleInhibitor(std::move(systemBus))
{
}

SleepGuard::~SleepGuard()
{
    enableSleepMode();
}

void SleepGuard::disableSleepMode(const QString &reason)
{
    // A second call while an assertion is held keeps the first reason and does not inhibit twice.
    if (m_assertionId != 0)
        return;
    const bool idleInhibited = m_idleInhibitor.acquire(QStringLiteral("idle"), reason, QStringLiteral("block"));
    const bool screenSaverInhibited = inhibitScreenSaver(reason);
    if (!idleInhibited && !screenSaverInhibited) {
        qInfo() << "Nothing keeps the computer awake for" << reason << "- no power service answered";
        return;
    }
    // The counter is incremented before use, so the first id is 1 and 0 keeps meaning that no
    // assertion is held; each new assertion gets a new id.
    m_assertionId = ++m_lastAssertionId;
    m_reason = reason;
    qInfo() << "Keeping the computer awake:" << reason;
    emit assertionChanged();
}

void SleepGuard::enableSleepMode()
{
    if (m_assertionId == 0)
        return;
    uninhibitScreenSaver();
    m_idleInhibitor.release();
    m_assertionId = 0;
    qInfo() << "The computer may sleep again (was:" << m_reason << ")";
    m_reason.clear();
    emit assertionChanged();
}

bool SleepGuard::inhibitScreenSaver(const QString &reason)
{
    // Without a connected bus or a registered ScreenSaver service, only the logind lock can hold
    // the assertion.
    if (!m_sessionBus.isConnected() || !m_sessionBus.interface()
        || !m_sessionBus.interface()->isServiceRegistered(ScreenSaverService))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("Korvelle") << reason;
    // This blocks the calling thread for up to three seconds while it waits for the reply.
    const QDBusMessage reply = m_sessionBus.call(call, QDBus::Block, CallTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qInfo() << "The screen saver did not take the inhibition:" << reply.errorMessage();
        return false;
    }
    // The first reply argument is the cookie that UnInhibit needs to lift this inhibition.
    m_screenSaverCookie = reply.arguments().constFirst().toUInt();
    m_screenSaverInhibited = true;
    return true;
}

void SleepGuard::uninhibitScreenSaver()
{
    if (!m_screenSaverInhibited)
        return;
    // The flag is cleared before the call is sent, so a repeated release sends nothing.
    m_screenSaverInhibited = false;
    QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                                       QStringLiteral("UnInhibit"));
    call << m_screenSaverCookie;
    // Fire and forget: the screen saver also drops the inhibition when our connection ends.
    m_sessionBus.send(call);
}
