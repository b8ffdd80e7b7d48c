/*
 * Routes chosen POSIX signals to a Qt signal through a pipe: the handler writes one byte per
 * signal into the pipe's write end, a QSocketNotifier on the read end wakes the event loop of the
 * object's thread, and readPipe drains the pipe and emits received once per byte. The pipe is
 * process-wide and made by the first instance only; the destructor puts the default handlers back
 * but leaves the pipe open.
 */
#include "UnixSignalNotifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Both ends are -1 until the first instance makes the pipe; the pipe is never closed.
int pipeFds[2] = {-1, -1};

void handleSignal(int signalNumber)
{
    // The write may change errno, and the code the signal interrupted may be about to read it, so
    // it is put back.
    const int saved = errno;
    const char byte = char(signalNumber);
    // The write end is non-blocking, so with a full pipe the write fails and that signal is lost
    // instead of blocking inside the handler.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}
} // namespace

UnixSignalNotifier::UnixSignalNotifier(const QList<int> &signalNumbers, QObject *parent)
    : QObject(parent)
    , m_signals(signalNumbers)
{
    // A pipe made by an earlier instance is reused; on failure no notifier and no handlers are
    // installed, so these signals keep their default action.
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Cannot watch for termination signals: %s", strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalNotifier::readPipe);
    struct sigaction action{};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : std::as_const(m_signals))
        ::sigaction(number, &action, nullptr);
}

UnixSignalNotifier::~UnixSignalNotifier()
{
    // The process goes back to the default: a signal after this ends it at once.
    for (int number : std::as_const(m_signals))
        ::signal(number, SIG_DFL);
}

void UnixSignalNotifier::readPipe()
{
    char buffer[16];
    ssize_t count;
    // The read end is non-blocking, so the loop ends when the pipe is empty; several signals that
    // arrived before one wakeup are each emitted, in order.
    while ((count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            emit received(int(buffer[i]));
}
