/*
 * Runs each frame download on one worker thread while next waits at most the answer time for it,
 * through a three-state handshake under one mutex and condition variable.
 */
#include "LiveViewFrameFetcher.h"

// m_thread is the last member, so everything run reads is already built when the thread starts.
LiveViewFrameFetcher::LiveViewFrameFetcher(Download download, std::chrono::milliseconds answerTime)
    : m_download(std::move(download))
    , m_answerTime(answerTime)
    , m_thread([this] { run(); })
{
}

LiveViewFrameFetcher::~LiveViewFrameFetcher()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

EdsError LiveViewFrameFetcher::next(std::vector<uint8_t> *jpeg)
{
    std::unique_lock lock(m_mutex);
    // With an answer time of 200 ms, a frame finished 900 ms ago is past 800 ms and is fetched
    // anew.
    if (m_state == State::Done && std::chrono::steady_clock::now() - m_finished > 4 * m_answerTime)
        m_state = State::Idle;
    if (m_state == State::Idle) {
        m_state = State::Fetching;
        m_wake.notify_all();
    }
    // On a timeout the worker keeps fetching; the next call finds Fetching and waits again.
    if (!m_wake.wait_for(lock, m_answerTime, [this] { return m_state == State::Done; }))
        return EDS_ERR_OBJECT_NOTREADY;
    m_state = State::Idle;
    if (!m_error)
        *jpeg = std::move(m_frame);
    return m_error;
}

void LiveViewFrameFetcher::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_state == State::Fetching; });
        if (m_stopping)
            return;
        lock.unlock();
        std::vector<uint8_t> frame;
        const EdsError error = m_download(&frame);
        lock.lock();
        m_frame = std::move(frame);
        m_error = error;
        m_finished = std::chrono::steady_clock::now();
        m_state = State::Done;
        m_wake.notify_all();
    }
}
