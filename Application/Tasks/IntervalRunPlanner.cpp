/*
 * Reads the interval pane's stored settings on every call and turns them into either a failed
 * check or a run plan, all measured from the moment fixed at construction. firstFailedCheck goes
 * through its checks in a fixed order and returns the alert keys of the first one that fails. plan
 * puts startDate, numOfShots and framesIntervalUsed together into an IntervalRunPlan. Both use the
 * same private helpers, so the end-date check and the planned count agree.
 */
#include "IntervalRunPlanner.h"

#include <KorvelleAssert.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr int SecondsPerDay = 86400;

int minuteOfDay(const QDateTime &date)
{
    const QTime time = date.time();
    return time.hour() * 60 + time.minute();
}
} // namespace

IntervalRunPlanner::IntervalRunPlanner(const PreferenceStore &preferences, const QDateTime &now)
    : m_preferences(preferences)
    , m_now(now)
{
}

int IntervalRunPlanner::startType() const
{
    return int(m_preferences.integerValue(IntervalShootingStartTypePreferenceKey));
}

int IntervalRunPlanner::endType() const
{
    return int(m_preferences.integerValue(IntervalShootingEndTypePreferenceKey));
}

double IntervalRunPlanner::framesIntervalUsed() const
{
    const double stored = m_preferences.doubleValue(IntervalShootingTimeBeetweenFramesPreferenceKey);
    // Truncates toward zero, so 2.7 becomes 2 and 0.9 becomes 0. A stored value that is not finite
    // becomes 0, which the checks then reject as below one second.
    return std::isfinite(stored) ? std::trunc(stored) : 0.0;
}

std::optional<IntervalRunPlanner::Alert> IntervalRunPlanner::firstFailedCheck(const CameraFacts &camera) const
{
    const PreferenceStore &p = m_preferences;
    const QDateTime storedStart = p.dateValue(IntervalShootingStartSpecificDatePreferenceKey);
    const QDateTime storedEnd = p.dateValue(IntervalShootingEndSpecificDatePreferenceKey);
    const double interval = p.doubleValue(IntervalShootingTimeBeetweenFramesPreferenceKey);
    const double used = framesIntervalUsed();
    const char *const intervalTitle = "Interval shooting invalid interval error title";

    // Dates are checked first, so a past start date is the alert shown even when the interval is
    // also invalid.
    if (startType() == 2 && storedStart < m_now)
        return Alert{"Interval shooting start date error title", "Interval shooting start date error body"};
    if (endType() == 1 && storedEnd < m_now)
        return Alert{"Interval shooting end date error title", "Interval shooting end date error body"};
    if (endType() == 1 && storedEnd < storedStart)
        return Alert{"Interval shooting end date error title", "Interval shooting end date earlier than start date body"};
    if (p.integerValue(IntervalShootingEndAfterNumberOfFramesPreferenceKey) <= 0)
        return Alert{"Interval shooting invalid num of frames error title", "Interval shooting invalid num of frames error body"};
    if (!(interval > 0.0))
        return Alert{intervalTitle, "Interval shooting invalid interval error body"};
    // The run counts in whole seconds: 0.5 would be an interval of nothing.
    if (used < 1.0)
        return Alert{intervalTitle, "Interval shooting interval below one second body"};
    // Compared with the interval the run will use, not the fraction typed.
    if (camera.shutterSeconds >= used)
        return Alert{intervalTitle, "Interval shooting invalid tv interval error body"};
    if (p.integerValue(IntervalShootingStartAfterIntervalInSecondsPreferenceKey) < 0)
        return Alert{"Interval shooting invalid delay error title", "Interval shooting invalid delay error body"};
    // In bulb mode each exposure lasts the stored maximum bulb time, so that time must also stay
    // below the interval: a 30 s bulb time with a 30 s interval fails.
    if (camera.isInBulbMode && p.doubleValue(BulbShootingMaximumTimePreferenceKey) >= used)
        return Alert{intervalTitle, "Interval shooting invalid tv interval error body"};
    // An end date less than one interval after the start would make a run without a shot.
    if (endType() == 1) {
        const std::optional<QDateTime> start = startDate();
        // A start at 10:00:00, an end at 10:00:30 and a 60 s interval give 30 / 60 = 0.5, which is
        // cut to 0 and fails.
        const std::optional<qint64> shots = start ? numOfShots(*start) : std::nullopt;
        if (shots && *shots < 1)
            return Alert{"Interval shooting end date error title", "Interval shooting end date too close body"};
    }
    return std::nullopt;
}

std::optional<QDateTime> IntervalRunPlanner::startDate() const
{
    switch (startType()) {
    case 0:
        // A start now is placed one second ahead.
        return m_now.addSecs(1);
    case 1: {
        const double delay = m_preferences.doubleValue(IntervalShootingStartAfterIntervalInSecondsPreferenceKey);
        // The delay is clamped to 0 to 1e12 seconds and rounded to milliseconds: 1.5 s gives 1500
        // ms, and -5 gives 0.
        return m_now.addMSecs(qint64(std::llround(std::clamp(delay, 0.0, 1e12) * 1000.0)));
    }
    case 2:
    case 3:
        // Types 2 and 3 both read the stored start date; for type 3, plan keeps only its hour and
        // minute.
        return m_preferences.dateValue(IntervalShootingStartSpecificDatePreferenceKey);
    default:
        KORVELLE_ASSERT(false, QStringLiteral("Invalid interval shooting start type"), std::nullopt);
    }
    return std::nullopt;
}

std::optional<qint64> IntervalRunPlanner::numOfShots(const QDateTime &start) const
{
    const double interval = framesIntervalUsed();
    // An interval under one second gives no count, rather than a division by a fraction or by
    // zero.
    if (interval < 1.0)
        return std::nullopt;
    switch (endType()) {
    case 0:
    case 2:
        return m_preferences.integerValue(IntervalShootingEndAfterNumberOfFramesPreferenceKey);
    case 1: {
        const QDateTime end = m_preferences.dateValue(IntervalShootingEndSpecificDatePreferenceKey);
        // Counts the whole intervals between start and end: 10:00:00 to 10:05:30 at 60 s is 330 /
        // 60 = 5.5, cut to 5. An end before the start gives a result at or below zero.
        return qint64(std::trunc(double(start.msecsTo(end)) / 1000.0 / interval));
    }
    case 3: {
        const QDateTime end = m_preferences.dateValue(IntervalShootingEndSpecificDatePreferenceKey);
        // Only hours and minutes count. A start at 22:00 and an end at 02:00 give (120 - 1320) *
        // 60 = -72000, plus 86400 is 14400 s; at 3600 s that is 4 shots. The result is rounded up,
        // so 14400 / 5000 = 2.88 gives 3. Equal times give 0.
        int difference = (minuteOfDay(end) - minuteOfDay(start)) * 60;
        if (difference < 0)
            difference += SecondsPerDay;
        return qint64(std::ceil(double(difference) / interval));
    }
    default:
        KORVELLE_ASSERT(false, QStringLiteral("Invalid interval shooting end type"), std::nullopt);
    }
    return std::nullopt;
}

std::optional<IntervalRunPlan> IntervalRunPlanner::plan(const CameraFacts &camera) const
{
    const std::optional<QDateTime> start = startDate();
    if (!start)
        return std::nullopt;
    const std::optional<qint64> shots = numOfShots(*start);
    if (!shots)
        return std::nullopt;
    IntervalRunPlan run;
    run.isWeekdaySchedule = startType() == 3;
    run.isBulb = camera.isInBulbMode;
    run.startDate = *start;
    run.framesInterval = framesIntervalUsed();
    // A count above MaximumNumOfShots is cut to that maximum and flagged; a negative count becomes
    // 0 without the flag.
    run.isNumOfShotsClamped = *shots > MaximumNumOfShots;
    run.numOfShots = int(std::clamp<qint64>(*shots, 0, MaximumNumOfShots));
    if (run.isBulb)
        run.exposure = m_preferences.doubleValue(BulbShootingMaximumTimePreferenceKey);
    if (run.isWeekdaySchedule) {
        run.daysOfWeek = m_preferences.integerListValue(IntervalShootingDaysOfWeekPreferenceKey);
        // Seconds are dropped from the start time.
        run.startTime = QTime(start->time().hour(), start->time().minute());
    }
    return run;
}
