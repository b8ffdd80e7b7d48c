#pragma once

#include <functional>

// Runs the preview's background work on the application's thread pool. The work passes through
// a queue under a mutex of our own, so that the thread sanitizer sees it handed over (it cannot
// see into the pool's own hand-over).
class PreviewWorker
{
public:
    static void run(std::function<void()> work);
};
