#include "TimeSource.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace {

struct Clock
{
    std::mutex mutex;
    double scale = 1.0;
    QDateTime realOrigin = QDateTime::currentDateTime();
    bool loaded = false;
};

Clock &clock()
{
    static Clock c;
    return c;
}

Clock &loadedClock()
{
    Clock &c = clock();
    std::lock_guard lock(c.mutex);
    if (!c.loaded) {
        c.loaded = true;
        bool ok = false;
        const double fromEnvironment = qEnvironmentVariable("KORVELLE_TIME_SCALE").toDouble(&ok);
        if (ok && fromEnvironment > 0)
            c.scale = fromEnvironment;
        c.realOrigin = QDateTime::currentDateTime();
    }
    return c;
}

} // namespace

double TimeSource::scale()
{
    Clock &c = loadedClock();
    std::lock_guard lock(c.mutex);
    return c.scale;
}

void TimeSource::setScale(double scale)
{
    if (!(scale > 0))
        return;
    Clock &c = loadedClock();
    std::lock_guard lock(c.mutex);
    c.scale = scale;
    c.realOrigin = QDateTime::currentDateTime();
}

int TimeSource::realMilliseconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    const double ms = seconds * 1000.0 * scale();
    return int(std::clamp(std::ceil(ms), 1.0, double(std::numeric_limits<int>::max())));
}

namespace {
// Real microseconds for program seconds; never negative, never past what a sleep can take.
qint64 realMicroseconds(double seconds)
{
    const double us = seconds * 1e6 * TimeSource::scale();
    if (!(us > 0))
        return 0;
    return qint64(std::min(us, 1e15));
}
} // namespace

std::chrono::microseconds TimeSource::realDuration(double seconds)
{
    return std::chrono::microseconds(realMicroseconds(seconds));
}

void TimeSource::sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(realMicroseconds(seconds)));
}

bool TimeSource::sleepUnlessCancelled(double seconds, const std::atomic<bool> &cancelled, double slice)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 total = realMicroseconds(seconds);
    const qint64 step = std::max<qint64>(1, realMicroseconds(slice));
    while (!cancelled.load()) {
        const qint64 left = total - timer.nsecsElapsed() / 1000;
        if (left <= 0)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(std::min(left, step)));
    }
    return false;
}

void TimeSource::singleShot(double seconds, QObject *context, std::function<void()> work)
{
    QTimer::singleShot(realMilliseconds(seconds), context, std::move(work));
}

QDateTime TimeSource::now()
{
    Clock &c = loadedClock();
    std::lock_guard lock(c.mutex);
    const QDateTime real = QDateTime::currentDateTime();
    if (c.scale == 1.0)
        return real;
    const qint64 realElapsed = c.realOrigin.msecsTo(real);
    return c.realOrigin.addMSecs(qint64(realElapsed / c.scale));
}
