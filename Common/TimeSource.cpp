/*
 * Turns durations in program seconds into real waits by multiplying them with one process-wide
 * scale, and gives a program wall clock derived from the real clock. A single lazily created Clock
 * holds the scale, the real moment the current scale or start took effect, and an optional chosen
 * program start; its mutex guards every read and write. loadedClock applies the two environment
 * variables on first use, and every public call goes through it before reading the fields. Program
 * time is the program origin (or the real origin) plus real elapsed time divided by the scale,
 * which is why setScale and setClockStart move the origins.
 */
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
    // Real time per program time: a program second lasts scale real seconds, so scale 0.05 makes
    // one lasting 50 ms.
    double scale = 1.0;
    // The real moment from which elapsed real time is measured; reset on loading, by setScale and
    // by setClockStart.
    QDateTime realOrigin = QDateTime::currentDateTime();
    // The program time at realOrigin; invalid: the real time then (no clock start set).
    QDateTime programOrigin;
    // Set once the environment has been read; read and written only under the mutex.
    bool loaded = false;

    QDateTime programTime(const QDateTime &real) const
    {
        // With no scaling and no chosen start, the real time is returned as it is, with no
        // millisecond rounding.
        if (scale == 1.0 && !programOrigin.isValid())
            return real;
        // Example: scale 0.05 and 3 s of real time since realOrigin give 3000 / 0.05 = 60000 ms,
        // one program minute added to the origin.
        const qint64 realElapsed = realOrigin.msecsTo(real);
        return (programOrigin.isValid() ? programOrigin : realOrigin).addMSecs(qint64(double(realElapsed) / scale));
    }
};

Clock &clock()
{
    // A function-local static, so it is constructed on the first call and its initialisation is
    // thread-safe.
    static Clock c;
    return c;
}

// Takes the lock only while loading and releases it before returning, so callers lock again for
// their own access.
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
        const QString start = qEnvironmentVariable("KORVELLE_CLOCK_START");
        if (!start.isEmpty()) {
            // The format has no seconds and no zone, so the parsed time is local; an unparsable
            // value leaves programOrigin invalid and the clock on real time.
            const QDateTime origin = QDateTime::fromString(start, QStringLiteral("yyyy-MM-ddTHH:mm"));
            if (origin.isValid())
                c.programOrigin = origin;
            else
                qWarning("KORVELLE_CLOCK_START is not a local date and time YYYY-MM-DDTHH:MM: %s", qPrintable(start));
        }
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
    // Written as !(scale > 0) so that NaN is refused along with zero and negative values.
    if (!(scale > 0))
        return;
    Clock &c = loadedClock();
    std::lock_guard lock(c.mutex);
    // The started clock's position is computed under the old scale before the scale and realOrigin
    // change; in the other order it would jump. An unstarted clock instead restarts from the real
    // time now and runs on at the new scale.
    const QDateTime real = QDateTime::currentDateTime();
    // A clock that was started at a chosen date goes on from where it is.
    if (c.programOrigin.isValid())
        c.programOrigin = c.programTime(real);
    c.scale = scale;
    c.realOrigin = real;
}

// An invalid start leaves programOrigin invalid, so programTime measures from realOrigin again,
// which at scale 1 is the real time.
void TimeSource::setClockStart(const QDateTime &start)
{
    Clock &c = loadedClock();
    std::lock_guard lock(c.mutex);
    c.realOrigin = QDateTime::currentDateTime();
    c.programOrigin = start;
}

int TimeSource::realMilliseconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    // Example: 0.3 s at scale 0.05 gives 15 ms; 0.0001 s gives 0.005 ms, raised to 1 by the clamp;
    // the upper clamp keeps the cast to int defined.
    const double ms = seconds * 1000.0 * scale();
    return int(std::clamp(std::ceil(ms), 1.0, double(std::numeric_limits<int>::max())));
}

namespace {
// Real microseconds for program seconds; never negative, never past what a sleep can take.
qint64 realMicroseconds(double seconds)
{
    const double us = seconds * 1e6 * TimeSource::scale();
    // Zero, negative and NaN products all fail this test and give 0.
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
    // Elapsed time is measured on a monotonic timer rather than by adding up slices, so
    // oversleeping in one slice does not stretch the total.
    QElapsedTimer timer;
    timer.start();
    const qint64 total = realMicroseconds(seconds);
    // At least one microsecond, so a zero or negative slice cannot make the loop spin without
    // sleeping.
    const qint64 step = std::max<qint64>(1, realMicroseconds(slice));
    // The flag is checked before each slice, so a cancel is noticed within one slice; a flag
    // already set returns false without sleeping. Example: 1 s with slice 0.2 at scale 1 sleeps
    // five slices of 200 ms, the last cut to what remains.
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
    // A non-positive delay becomes 0 ms through realMilliseconds.
    QTimer::singleShot(realMilliseconds(seconds), context, std::move(work));
}

QDateTime TimeSource::now()
{
    Clock &c = loadedClock();
    std::lock_guard lock(c.mutex);
    return c.programTime(QDateTime::currentDateTime());
}
