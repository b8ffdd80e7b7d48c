#pragma once

#include <functional>
#include <memory>

// A simulated camera's own clock: runs work after a delay in program seconds (TimeSource), on
// one thread per camera, in the order the deadlines fall. The work runs without any of the
// clock's locks held. Stopping cancels what has not run yet; it may be called from the work.
class CameraClock
{
public:
    CameraClock();
    ~CameraClock();

    // Returns an id for cancel().
    int schedule(double seconds, std::function<void()> work);
    void cancel(int id);
    void stop();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
