/*
 * Routes assertion failures to a handler set by tests or, when none is set, to the critical log.
 * The handler is swapped under a mutex but is called outside it.
 */
#include "KorvelleAssert.h"

#include <QDebug>
#include <mutex>

namespace {
std::mutex handlerMutex;
KorvelleAssert::Handler currentHandler;
} // namespace

void KorvelleAssert::report(const QString &message, const char *function, const char *file, int line)
{
    const AssertionFailure failure{message, QString::fromUtf8(function), QString::fromUtf8(file), line};
    Handler handler;
    {
        std::lock_guard lock(handlerMutex);
        // The handler is copied under the lock and called after the lock is released, so a handler
        // that sets or resets the handler itself does not deadlock on the mutex.
        handler = currentHandler;
    }
    if (handler) {
        handler(failure);
        return;
    }
    qCritical().noquote() << QStringLiteral("*** Assertion failure in %1, %2:%3: %4")
                                 .arg(failure.function, failure.file)
                                 .arg(line)
                                 .arg(failure.message);
}

void KorvelleAssert::reportParameter(const char *condition, const char *function, const char *file, int line)
{
    report(QStringLiteral("Invalid parameter not satisfying: %1").arg(QString::fromUtf8(condition)), function, file,
           line);
}

void KorvelleAssert::setHandler(Handler handler)
{
    std::lock_guard lock(handlerMutex);
    currentHandler = std::move(handler);
}

void KorvelleAssert::resetHandler()
{
    setHandler({});
}
