#pragma once

#include "EDSDK.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Answers live-view frame requests as a body does: at once, with a frame or with "not ready".
// A frame that takes longer than the answer time to make goes on being made on a thread of its
// own and is handed over at the next request, so that a client's short read timeout never sees a
// slow host (a loaded machine, a build under a sanitizer) as a camera that stopped answering.
// A frame nobody came for within a few answer times is stale and made anew. The answer time is
// real time, not program time: it is kept short of the client's socket timeout.
class LiveViewFrameFetcher
{
public:
    using Download = std::function<EdsError(std::vector<uint8_t> *jpeg)>;

    // `answerTime`: how long a request waits for the frame it started.
    LiveViewFrameFetcher(Download download, std::chrono::milliseconds answerTime);
    ~LiveViewFrameFetcher();
    LiveViewFrameFetcher(const LiveViewFrameFetcher &) = delete;
    LiveViewFrameFetcher &operator=(const LiveViewFrameFetcher &) = delete;

    // The next frame, or EDS_ERR_OBJECT_NOTREADY while it is still being made.
    EdsError next(std::vector<uint8_t> *jpeg);

private:
    enum class State { Idle, Fetching, Done };
    void run();

    const Download m_download;
    const std::chrono::milliseconds m_answerTime;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    State m_state = State::Idle;
    bool m_stopping = false;
    EdsError m_error = EDS_ERR_OK;
    std::vector<uint8_t> m_frame;
    std::chrono::steady_clock::time_point m_finished;
    std::thread m_thread;
};
