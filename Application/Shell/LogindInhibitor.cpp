/*
 * Holds one systemd-logind inhibitor lock over D-Bus. acquire checks the bus, calls the Manager's
 * Inhibit method, and keeps a close-on-exec duplicate of the returned descriptor. The lock lives
 * exactly as long as that duplicate stays open, so release, and the destructor through it, close
 * it. m_fd is the only state; -1 means no lock.
 */
#include "LogindInhibitor.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDebug>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");
const QString LogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const int CallTimeoutMilliseconds = 3000;
} // namespace

LogindInhibitor::LogindInhibitor(QDBusConnection systemBus)
    : m_bus(std::move(systemBus))
{
}

LogindInhibitor::~LogindInhibitor()
{
    release();
}

bool LogindInhibitor::acquire(const QString &what, const QString &why, const QString &mode)
{
    // A held lock is not taken twice, so a second Inhibit call never leaves a descriptor without
    // an owner.
    if (isHeld())
        return true;
    if (!m_bus.isConnected()) {
        qInfo() << "No system bus: cannot take the" << what << "inhibitor of logind";
        return false;
    }
    // Inhibit answers with a Unix file descriptor, which a bus without descriptor passing cannot
    // deliver.
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        qInfo() << "The system bus does not pass file descriptors: cannot take the" << what << "inhibitor";
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(LogindService, LogindPath, LogindManager, QStringLiteral("Inhibit"));
    // The "who" argument is a fixed application name; the other three come from the caller
    // unchanged.
    call << what << QStringLiteral("Korvelle") << why << mode;
    // Blocks the calling thread for up to three seconds while logind answers.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, CallTimeoutMilliseconds);
    // An error reply or an empty reply means no lock was granted.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qInfo() << "logind did not give the" << what << "inhibitor:" << reply.errorName() << reply.errorMessage();
        return false;
    }
    const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!descriptor.isValid()) {
        qInfo() << "logind answered the" << what << "inhibitor without a file descriptor";
        return false;
    }
    // Our own copy: the lock must last exactly as long as we keep it open.
    m_fd = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    // When the duplicate fails, fcntl has left -1 in m_fd, so isHeld stays false and nothing has
    // to be closed.
    if (m_fd < 0) {
        qWarning() << "Could not keep the" << what << "inhibitor descriptor";
        return false;
    }
    return true;
}

void LogindInhibitor::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Reset after closing, so a second release or the destructor never closes the number again.
    m_fd = -1;
}
