#pragma once

#include <atomic>
#include <functional>

class QObject;

// Hand-off of work to the main (GUI) thread.
// The work travels through one queue under our own mutex (one queued event per item), so
// the hand-over is visible to the thread sanitizer, which cannot see into Qt's event posting.
// Work handed off asynchronously runs in the order it was handed off. Once shutdown has
// begun, new work is dropped and waiting callers give up, so that a worker waiting on the
// main thread can never deadlock a main thread that is stopping it.
class MainThread
{
public:
    static bool isCurrent();

    // Queues `work` to the main thread and returns at once. On the main thread it is
    // queued too (never run inline), so ordering is the same from every thread.
    static void async(std::function<void()> work);
    // The same, dropped when `guard` is destroyed before the work runs.
    static void async(const QObject *guard, std::function<void()> work);

    // Runs `work` on the main thread and waits for it. On the main thread it runs at once.
    // Returns false when the work did not run because shutdown has begun, or because
    // `giveUp` became true before the work started (an owner that is going away).
    static bool sync(std::function<void()> work, const std::atomic<bool> *giveUp = nullptr);

    // Called once when the application starts to quit: pending and later waits give up.
    static void beginShutdown();
    static bool isShuttingDown();
    // For tests: leave the shut-down state again.
    static void resetShutdown();
};
