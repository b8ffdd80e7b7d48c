#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The thread of one shooting sequence with its cancel mark. Waits are in program seconds (the
// time source's scale applies) and end at once when the mark is set, so a stop never waits for
// a poll step. The mark is an atomic the sequence may hand to calls that wait for the main
// thread (they give up once it is set).
class SequenceThread
{
public:
    SequenceThread() = default;
    ~SequenceThread();
    SequenceThread(const SequenceThread &) = delete;
    SequenceThread &operator=(const SequenceThread &) = delete;

    void start(std::function<void()> body);
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    const std::atomic<bool> &cancelMark() const { return m_cancelled; }
    // Waits for the body to end (never from the body itself; the body must not then be waiting
    // for the caller's thread). Does nothing when it was never started or is already joined.
    void join();
    // True when called from this sequence's own thread.
    bool isCurrent() const;

    // Sleeps `seconds` of program time; false when cancelled before they passed.
    bool waitFor(double seconds);
    // Sleeps until a real-time deadline; false when cancelled first.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);

    // Calls `call`, and again up to `retries` more times `delay` program seconds apart while
    // `again(answer)` holds (the camera answers busy) and the sequence is not cancelled. The
    // last answer.
    template <class Call, class Again>
    auto retried(Call &&call, Again &&again, int retries, double delay)
    {
        auto result = call();
        for (int retry = 0; again(result) && retry < retries && !isCancelled(); ++retry) {
            if (!waitFor(delay))
                break;
            result = call();
        }
        return result;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::mutex m_joinMutex;
};
