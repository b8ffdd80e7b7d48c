#pragma once

#include <QImage>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Small grey copies of the live-view frames as they reach the screen, for a sequence thread
// that asks whether the picture changed. The main thread hands in frames (only while someone
// listens, so live view pays nothing otherwise); any thread reads. A frame is compared with the
// one before a change against the difference of two frames without a change in between, so the
// sensor noise of a real camera does not count as movement.
class LiveViewFrameComparer
{
public:
    struct Frame
    {
        quint64 number = 0; // 0: none yet
        QImage grey;
    };

    // Frames are kept while at least one listener is registered.
    void addListener();
    void removeListener();
    bool isListening() const { return m_listeners.load() > 0; }
    // Main thread: a new frame on the screen.
    void frameDidArrive(const QImage &frame);
    // The latest frame and the one before it (number 0 when missing).
    Frame latest() const;
    Frame previous() const;
    // Waits until a frame numbered above `number` arrived; false at the deadline or on `giveUp`.
    bool waitForFrameAfter(quint64 number, std::chrono::steady_clock::time_point deadline,
                           const std::atomic<bool> &giveUp) const;
    // Mean absolute difference of two grey copies, in levels of 255 (-1 when they do not match).
    static double difference(const QImage &a, const QImage &b);
    // A change is a difference above twice the noise between two frames of the same lens
    // position, and above a small floor for a camera without noise.
    static bool isChange(double difference, double noise);

private:
    static constexpr int GreyWidth = 264;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::atomic<int> m_listeners{0};
    Frame m_latest;
    Frame m_previous;
    quint64 m_count = 0;
};
