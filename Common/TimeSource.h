#pragma once

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <functional>

class QObject;

// The one clock for every sleep, delay and timer of the program. Durations are
// given in seconds of program time; the scale turns them into real time, so that
// tests can run the real code paths faster (scale 0.05 = twenty times faster).
// The scale is read once from KORVELLE_TIME_SCALE and may be changed by tests.
class TimeSource
{
public:
    static double scale();
    static void setScale(double scale);

    // Real milliseconds for a duration in program seconds (at least 0, at least 1 when positive).
    static int realMilliseconds(double seconds);

    // The real duration of program seconds, for waits on a condition variable (0 when not positive).
    static std::chrono::microseconds realDuration(double seconds);

    // Sleeps the calling thread for a duration in program seconds.
    static void sleep(double seconds);

    // Sleeps in slices of at most `slice` program seconds until `seconds` have passed or
    // `cancelled` becomes true. Returns false when it was cancelled.
    static bool sleepUnlessCancelled(double seconds, const std::atomic<bool> &cancelled, double slice = 0.2);

    // Runs `work` once on `context`'s thread after a delay in program seconds.
    static void singleShot(double seconds, QObject *context, std::function<void()> work);

    // The program's wall clock: real time while the scale is 1; under a test scale it runs
    // faster, from the moment the scale was set. KORVELLE_CLOCK_START=YYYY-MM-DDTHH:MM (local
    // time) starts it at that date instead, and it then runs on from there at the scale.
    static QDateTime now();
    // Starts the program clock at `start` now (an invalid date: back to the real time).
    static void setClockStart(const QDateTime &start);
};
