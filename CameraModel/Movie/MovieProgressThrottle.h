#pragma once

#include <optional>

// Lets a recording's progress through at most about three times a second: the first report at
// once, each later one only when more than a third of a second has passed since the last that
// went through.
class MovieProgressThrottle
{
public:
    static constexpr double MinimumInterval = double(1.0f / 3.0f);

    // `nowSeconds` on any monotonic clock; true when a report is due (and it is then counted as sent).
    bool shouldPost(double nowSeconds);

private:
    std::optional<double> m_lastPosted;
};
