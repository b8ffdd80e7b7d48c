#pragma once

#include <functional>

// For programs that act once and wait (the command-line tool): runs the calling thread's event
// loop until `done` holds or `seconds` (program time) have passed, and answers `done()`.
class EventLoopWait
{
public:
    static bool until(const std::function<bool()> &done, double seconds);
};
