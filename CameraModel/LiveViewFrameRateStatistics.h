#pragma once

#include <QList>
#include <mutex>
#include <optional>

// The live-view frame rate, measured over the latest frames: each frame adds the reciprocal of
// the gap since the previous one, and the rate is the mean of the last (at most) 17 of these.
// One instance serves the whole process (`shared`) and lives across live-view sessions and
// cameras, so the first frame of a new session measures the gap since the last frame before it.
class LiveViewFrameRateStatistics
{
public:
    static LiveViewFrameRateStatistics &shared();

    // A frame arrived at `seconds` (any monotonic clock); the new mean, none for the very first frame.
    std::optional<double> frameDidArrive(double seconds);

private:
    std::mutex m_mutex;
    std::optional<double> m_lastDate;
    QList<float> m_intervalArray;
};
