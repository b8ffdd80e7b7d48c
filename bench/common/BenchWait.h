#pragma once

#include <functional>

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done`. It sleeps
// until the next event, so the waiting thread takes no core from the work being measured (a
// tick wakes it for the time limit).
class BenchWait
{
public:
    static bool until(const std::function<bool()> &done, int timeoutMs = 60000);
};
