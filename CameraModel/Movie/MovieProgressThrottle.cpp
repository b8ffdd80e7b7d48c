#include "MovieProgressThrottle.h"

// Compares each time with the last one let through; a gap of exactly MinimumInterval is still
// refused, as the test is <=.
bool MovieProgressThrottle::shouldPost(double nowSeconds)
{
    if (m_lastPosted && nowSeconds - *m_lastPosted <= MinimumInterval)
        return false;
    m_lastPosted = nowSeconds;
    return true;
}
