#pragma once

#include <deque>
#include <functional>
#include <mutex>

// Callbacks to the application wait here until the main thread's event loop, or a call of
// EdsGetEvent on the main thread, delivers them, in the order they were queued. No lock is
// held while a callback runs, so a callback may call the library again.
class EventDispatcher
{
public:
    static EventDispatcher &instance();

    void post(std::function<void()> event);
    // Runs what is pending (on the main thread; anywhere when there is no application object).
    void dispatchPending();
    // Drops what is pending without running it.
    void discardPending();

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_pending;
};
