#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// Entry point for usage events, callable from anywhere. The application object installs
// the sink that records them; without a sink events are dropped.
class UsageAnalytics
{
public:
    using Sink = std::function<void(const QString &event, const QVariantMap &attributes)>;

    static void logAnalyticsEvent(const QString &event, const QVariantMap &attributes = {});
    static void setSink(Sink sink);
};
