#pragma once

#include "BaseIntervalShootingStartCommand.h"

#include <QList>
#include <QTime>

// The weekday schedule: on each selected day (1 = Monday ... 7 = Sunday) `numOfShotsEachDay`
// shots one interval apart from `startTime`, without end. The first shot is taken at once
// (unless the run is resumed); every later one waits for the date computed at the previous
// shot, from the moment that shot's wait ended.
//
// Windows: a day's window begins at the first moment the local clock shows the start time on
// that date. A start time that the clocks skip that day (spring forward) begins the window as
// late as it would have been without the change (02:30 becomes 03:30 when 02:00 jumps to
// 03:00); a start time shown twice (fall back) begins it at the first of the two.
class IntervalWeekDaysShootingStartCommand : public BaseIntervalShootingStartCommand
{
public:
    IntervalWeekDaysShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, const QList<int> &daysOfWeek,
                                         const QTime &startTime, int numOfShotsEachDay, double framesInterval);

    // A resumed run takes no shot at once: it waits for the schedule's next date.
    void setResumed(bool resumed) { m_resumed = resumed; }

    // The next shot's date after a shot at `now`: the earliest window whose last shot is still
    // ahead decides (a window that began on an earlier day, across midnight, is looked at
    // first): its start when it lies ahead, else `now` plus one interval. Invalid without days.
    static QDateTime calculateNextShotDate(const QDateTime &now, const QList<int> &daysOfWeek, const QTime &startTime,
                                           int numOfShotsEachDay, double framesInterval);
    QDateTime calculateNextShotDate(const QDateTime &now) const;
    static QDateTime windowStart(const QDate &day, const QTime &startTime);
    // Midnight of the nearest day, `now`'s included, that falls on `dayOfWeek`.
    static QDateTime dateOfTheNearestFutureDayOfWeek(int dayOfWeek, const QDateTime &now);
    // Calendar weekdays count 1 = Sunday ... 7 = Saturday; the schedule's days 1 = Monday.
    static int dayOfWeekFromWeekdayCalendarUnit(int weekday);
    static int weekdayCalendarUnitFromDayOfWeek(int dayOfWeek);

    QList<int> daysOfWeek() const { return m_daysOfWeek; }
    QTime startTime() const { return m_startTime; }
    int numOfShotsEachDay() const { return m_numOfShotsEachDay; }
    double framesInterval() const { return m_framesInterval; }

protected:
    void doIntervalShooting() override;
    IntervalRunJournal::Record journalSchedule() const override;

private:
    QList<int> m_daysOfWeek;
    QTime m_startTime;
    int m_numOfShotsEachDay;
    double m_framesInterval;
    bool m_resumed = false;
};
