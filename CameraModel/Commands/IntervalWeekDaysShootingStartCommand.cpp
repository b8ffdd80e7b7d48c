/*
 * Computes and follows the weekday schedule. windowStart places a day's start time in local time
 * across clock changes. calculateNextShotDate scans the days from the earliest window that may
 * still be open up to a week ahead. doIntervalShooting repeats next date, shot and wait. Helpers
 * convert between Monday-first and Sunday-first day numbers.
 */
#include "IntervalWeekDaysShootingStartCommand.h"

#include "KorvelleAssert.h"
#include "TimeSource.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 MillisecondsPerDay = 86400000;
}

IntervalWeekDaysShootingStartCommand::IntervalWeekDaysShootingStartCommand(std::shared_ptr<CameraModel> cameraModel,
                                                                           const QList<int> &daysOfWeek,
                                                                           const QTime &startTime,
                                                                           int numOfShotsEachDay, double framesInterval)
    : BaseIntervalShootingStartCommand(std::move(cameraModel), IntervalShootingUnlimitedNumOfShots)
    , m_daysOfWeek(daysOfWeek)
    , m_startTime(QTime(startTime.hour(), startTime.minute()))
    , m_numOfShotsEachDay(numOfShotsEachDay)
    , m_framesInterval(framesInterval)
{
}

QDateTime IntervalWeekDaysShootingStartCommand::windowStart(const QDate &day, const QTime &startTime)
{
    // The clock reading taken as UTC, then placed with the offsets in force at either end of
    // the day; a reading that neither places on that date and time was skipped by the clocks.
    const QDateTime reading(day, startTime, Qt::UTC);
    // On a day the clocks change, the offsets at its two ends differ, for example +3600 before and
    // +7200 after; on other days they are equal.
    const int offsetBefore = day.startOfDay(Qt::LocalTime).offsetFromUtc();
    const int offsetAfter = day.endOfDay(Qt::LocalTime).offsetFromUtc();
    QDateTime first;
    for (const int offset : {offsetBefore, offsetAfter}) {
        const QDateTime candidate = reading.addSecs(-offset).toLocalTime();
        // A candidate counts only if it shows exactly that date and time; when both offsets match,
        // as on a fall-back day, the earlier instant wins.
        if (candidate.date() == day && candidate.time() == startTime && (!first.isValid() || candidate < first))
            first = candidate;
    }
    // With no match the time was skipped, and shifting by the earlier offset lands past the gap:
    // 02:30 with +1h before and +2h after gives 03:30.
    return first.isValid() ? first : reading.addSecs(-offsetBefore).toLocalTime();
}

QDateTime IntervalWeekDaysShootingStartCommand::calculateNextShotDate(const QDateTime &now,
                                                                      const QList<int> &daysOfWeek,
                                                                      const QTime &startTime, int numOfShotsEachDay,
                                                                      double framesInterval)
{
    if (daysOfWeek.isEmpty())
        return {};
    const qint64 intervalMs = std::llround(framesInterval * 1000.0);
    // The span from a window's first shot to its last: 5 shots 60 s apart make 4 × 60000 = 240000
    // ms, and one shot or fewer gives 0.
    const qint64 windowMs = qint64(std::max(0, numOfShotsEachDay - 1)) * intervalMs;
    const QDate today = now.toLocalTime().date();
    // Windows from the earliest that can still be open (one that began yesterday and runs past
    // midnight, or a longer one) up to the same day next week.
    const qint64 lookBack = windowMs / MillisecondsPerDay + 1;
    for (qint64 offset = -lookBack; offset <= 7; ++offset) {
        const QDate day = today.addDays(offset);
        if (!daysOfWeek.contains(day.dayOfWeek()))
            continue;
        const QDateTime start = windowStart(day, startTime);
        if (now < start.addMSecs(windowMs))
            return now < start ? start : now.addMSecs(intervalMs);
    }
    return windowStart(today.addDays(7), startTime);
}

QDateTime IntervalWeekDaysShootingStartCommand::calculateNextShotDate(const QDateTime &now) const
{
    return calculateNextShotDate(now, m_daysOfWeek, m_startTime, m_numOfShotsEachDay, m_framesInterval);
}

QDateTime IntervalWeekDaysShootingStartCommand::dateOfTheNearestFutureDayOfWeek(int dayOfWeek, const QDateTime &now)
{
    KORVELLE_ASSERT(dayOfWeek >= 1 && dayOfWeek <= 7, QStringLiteral("Illegal day of week %1").arg(dayOfWeek), {});
    const QDate today = now.toLocalTime().date();
    // The days forward, taken mod 7: on a Friday (5), asking for Monday (1) gives (1 - 5 + 7) % 7
    // = 3, and asking for Friday gives 0.
    const int offset = (dayOfWeek - today.dayOfWeek() + 7) % 7;
    return today.addDays(offset).startOfDay(Qt::LocalTime);
}

int IntervalWeekDaysShootingStartCommand::dayOfWeekFromWeekdayCalendarUnit(int weekday)
{
    KORVELLE_ASSERT(weekday >= 1 && weekday <= 7, QStringLiteral("Illegal weekday number %1").arg(weekday), 0);
    // Calendar Sunday (1) becomes 7 and the other days shift down by one, so calendar 2 (Monday)
    // becomes 1.
    return weekday == 1 ? 7 : weekday - 1;
}

int IntervalWeekDaysShootingStartCommand::weekdayCalendarUnitFromDayOfWeek(int dayOfWeek)
{
    KORVELLE_ASSERT(dayOfWeek >= 1 && dayOfWeek <= 7, QStringLiteral("Illegal day of week %1").arg(dayOfWeek), 0);
    return dayOfWeek == 7 ? 1 : dayOfWeek + 1;
}

void IntervalWeekDaysShootingStartCommand::doIntervalShooting()
{
    // Without a day there is no schedule, and no shot is taken.
    if (m_daysOfWeek.isEmpty())
        return;
    QDateTime shotDate = TimeSource::now();
    // A fresh run shoots at once; a resumed run only writes the computed date to the journal on
    // its first pass.
    bool shootNow = !m_resumed;
    while (!isCancelled()) {
        // The next date comes from this shot's moment and is computed before the shot, so the
        // shot's duration does not push the date later.
        m_nextShotStartDate = calculateNextShotDate(shotDate);
        if (shootNow)
            takeShot(shotDate, false);
        else
            writeJournal();
        shootNow = true;
        const QDateTime plannedDate = m_nextShotStartDate;
        const auto waitEnded = waitForShotDate(plannedDate);
        if (!waitEnded)
            break;
        // Later shots are dated by the moment their wait ended.
        shotDate = *waitEnded;
    }
}

IntervalRunJournal::Record IntervalWeekDaysShootingStartCommand::journalSchedule() const
{
    IntervalRunJournal::Record record;
    record.kind = IntervalRunJournal::Kind::WeekDays;
    record.daysOfWeek = m_daysOfWeek;
    record.startTime = m_startTime;
    record.numOfShotsEachDay = m_numOfShotsEachDay;
    record.framesInterval = m_framesInterval;
    return record;
}
