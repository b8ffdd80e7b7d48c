#pragma once

#include "MovieVideoFrame.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The frames a recording hands to its encoder, appended one by one on a worker thread of their
// own, so that the capture loop never waits for the encoder. At most MaximumWaitingFrames wait:
// a frame offered beyond them is refused and the caller counts it as dropped. The first append
// that fails stops the appends for good; the frames still waiting are discarded.
class MovieVideoQueue
{
public:
    static constexpr int MaximumWaitingFrames = 13;

    // `append` runs on the worker thread and answers whether the frame went into the movie.
    explicit MovieVideoQueue(std::function<bool(const MovieVideoFrame &)> append);
    ~MovieVideoQueue();
    MovieVideoQueue(const MovieVideoQueue &) = delete;
    MovieVideoQueue &operator=(const MovieVideoQueue &) = delete;

    // False (and the frame is not kept) while MaximumWaitingFrames are waiting, or after a failure.
    bool offer(MovieVideoFrame frame);
    // Frames offered and not yet appended (the one being appended included).
    int numOfWaitingFrames() const;
    bool hasFailed() const;
    // Appends every frame still waiting (unless an append failed), then ends the worker.
    void drainAndStop();

private:
    void work();

    std::function<bool(const MovieVideoFrame &)> m_append;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<MovieVideoFrame> m_frames;
    int m_waiting = 0;
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_worker;
};
