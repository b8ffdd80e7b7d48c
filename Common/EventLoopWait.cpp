/*
 * Polls `done` every 5 ms in a nested event loop, which quits once it holds or when a single-shot
 * timer set from the program-time seconds fires.
 */
#include "EventLoopWait.h"

#include "TimeSource.h"

#include <QEventLoop>
#include <QTimer>

bool EventLoopWait::until(const std::function<bool()> &done, double seconds)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(TimeSource::realMilliseconds(seconds), &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
