/*
 * Passes usage events to one process-wide sink; the sink is copied under the mutex and called
 * outside it, so no lock is held during the call.
 */
#include "UsageAnalytics.h"

#include <mutex>

namespace {
std::mutex sinkMutex;
UsageAnalytics::Sink currentSink;
} // namespace

void UsageAnalytics::logAnalyticsEvent(const QString &event, const QVariantMap &attributes)
{
    Sink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = currentSink;
    }
    if (sink)
        sink(event, attributes);
}

void UsageAnalytics::setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex);
    currentSink = std::move(sink);
}
