#pragma once

#include "NotificationCenter.h"

// Owns one notification subscription and ends it when it goes out of scope, so an observer that
// captures a caller's locals can never be called after they are gone (also when the caller leaves
// early). Move-only.
class ObserverGuard
{
public:
    ObserverGuard() = default;
    ObserverGuard(const QString &name, const void *sender, NotificationCenter::Observer observer,
                  NotificationCenter &center = NotificationCenter::defaultCenter());
    ~ObserverGuard();
    ObserverGuard(ObserverGuard &&other) noexcept;
    ObserverGuard &operator=(ObserverGuard &&other) noexcept;
    ObserverGuard(const ObserverGuard &) = delete;
    ObserverGuard &operator=(const ObserverGuard &) = delete;

    // Ends the subscription now.
    void reset();

private:
    NotificationCenter *m_center = nullptr;
    NotificationCenter::Token m_token = 0;
};
