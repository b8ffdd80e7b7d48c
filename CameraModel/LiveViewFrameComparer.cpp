/*
 * Keeps reduced grey copies of the last two live-view frames under a mutex, lets another thread
 * wait for a newer one, and scores change as the mean absolute pixel difference. Frames are stored
 * only while the listener count is above zero, and the copies are cleared when it falls back to
 * zero. Each stored frame gets a rising number from m_count, which waitForFrameAfter compares
 * against.
 */
#include "LiveViewFrameComparer.h"

#include <cmath>
#include <cstdlib>

namespace {
// Below this a difference is the JPEG coding of the same picture, not a change.
constexpr double ChangeFloor = 0.05;
} // namespace

void LiveViewFrameComparer::addListener()
{
    ++m_listeners;
}

void LiveViewFrameComparer::removeListener()
{
    // Clearing when the count reaches zero means a later listener never compares against a frame
    // from an earlier listening period.
    if (--m_listeners == 0) {
        std::lock_guard lock(m_mutex);
        m_latest = {};
        m_previous = {};
    }
}

void LiveViewFrameComparer::frameDidArrive(const QImage &frame)
{
    if (!isListening() || frame.isNull())
        return;
    // Scaling and conversion run outside the lock, so readers wait only for the two moves below.
    // The height follows the frame's aspect ratio at GreyWidth.
    QImage grey = frame.scaledToWidth(GreyWidth, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    {
        std::lock_guard lock(m_mutex);
        // The old latest becomes previous, so previous is always the frame just before latest in
        // arrival order. Numbers start at 1, which leaves 0 meaning none.
        m_previous = std::move(m_latest);
        m_latest = Frame{++m_count, std::move(grey)};
    }
    // All waiters are notified after the lock is released, so a woken waiter can take the lock at
    // once.
    m_arrived.notify_all();
}

LiveViewFrameComparer::Frame LiveViewFrameComparer::latest() const
{
    std::lock_guard lock(m_mutex);
    return m_latest;
}

LiveViewFrameComparer::Frame LiveViewFrameComparer::previous() const
{
    std::lock_guard lock(m_mutex);
    return m_previous;
}

bool LiveViewFrameComparer::waitForFrameAfter(quint64 number, std::chrono::steady_clock::time_point deadline,
                                              const std::atomic<bool> &giveUp) const
{
    std::unique_lock lock(m_mutex);
    // Woken by frames; the give-up mark is looked at every few milliseconds.
    while (m_latest.number <= number) {
        if (giveUp.load() || std::chrono::steady_clock::now() >= deadline)
            return false;
        // Waiting at most 20 ms at a time is what lets giveUp be seen, since setting it sends no
        // notification.
        m_arrived.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
    return true;
}

double LiveViewFrameComparer::difference(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size() || a.format() != b.format())
        return -1;
    quint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *p = a.constScanLine(y);
        const uchar *q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            sum += quint64(std::abs(int(p[x]) - int(q[x])));
    }
    // Dividing by the pixel count gives levels of 255. For example, 264×198 frames that differ by
    // 3 on every pixel sum to 156816, which yields 3.0.
    return double(sum) / double(qint64(a.width()) * a.height());
}

bool LiveViewFrameComparer::isChange(double difference, double noise)
{
    // Negative noise, such as the -1 from a mismatched pair, counts as zero. With noise 0.4 the
    // threshold is 0.8; with noise 0.01 it is 0.02, so the 0.05 floor applies.
    return difference > std::max(ChangeFloor, 2.0 * std::max(0.0, noise));
}
