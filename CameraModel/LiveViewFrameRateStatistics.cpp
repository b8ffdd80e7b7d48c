/*
 * Turns frame arrival times into a running mean frame rate over recent gaps, held in one
 * process-wide instance behind a mutex.
 */
#include "LiveViewFrameRateStatistics.h"

#include <numeric>

namespace {
constexpr qsizetype KeptRates = 16;
}

LiveViewFrameRateStatistics &LiveViewFrameRateStatistics::shared()
{
    static LiveViewFrameRateStatistics statistics;
    return statistics;
}

std::optional<double> LiveViewFrameRateStatistics::frameDidArrive(double seconds)
{
    std::lock_guard lock(m_mutex);
    std::optional<double> mean;
    // A time that did not advance adds no rate but still moves m_lastDate. Trimming comes after
    // the mean, so up to 17 rates count; gaps of 0.04 s give 25.
    if (m_lastDate && seconds > *m_lastDate) {
        m_intervalArray.append(float(1.0 / (seconds - *m_lastDate)));
        mean = std::accumulate(m_intervalArray.cbegin(), m_intervalArray.cend(), 0.0) / double(m_intervalArray.size());
        if (m_intervalArray.size() > KeptRates)
            m_intervalArray.removeFirst();
    }
    m_lastDate = seconds;
    return mean;
}
