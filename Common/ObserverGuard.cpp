/*
 * Ties one subscription's lifetime to an object: construction subscribes, and destruction or reset
 * unsubscribes. A move hands over the center and token and leaves the source empty, so the source
 * removes nothing.
 */
#include "ObserverGuard.h"

#include <utility>

ObserverGuard::ObserverGuard(const QString &name, const void *sender, NotificationCenter::Observer observer,
                             NotificationCenter &center)
    : m_center(&center)
    , m_token(center.addObserver(name, sender, std::move(observer)))
{
}

ObserverGuard::~ObserverGuard()
{
    reset();
}

ObserverGuard::ObserverGuard(ObserverGuard &&other) noexcept
    : m_center(std::exchange(other.m_center, nullptr))
    , m_token(std::exchange(other.m_token, 0))
{
}

ObserverGuard &ObserverGuard::operator=(ObserverGuard &&other) noexcept
{
    if (this != &other) {
        // The subscription already held is ended before the other one is taken over, so the old
        // one is not left registered with no owner.
        reset();
        m_center = std::exchange(other.m_center, nullptr);
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}

void ObserverGuard::reset()
{
    if (m_center)
        m_center->removeObserver(m_token);
    m_center = nullptr;
    m_token = 0;
}
