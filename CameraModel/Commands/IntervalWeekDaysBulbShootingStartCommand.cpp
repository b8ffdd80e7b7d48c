/*
 * Makes each shot of the weekday schedule a bulb exposure of the stored length, and adds that
 * exposure to the weekday journal record.
 */
#include "IntervalWeekDaysBulbShootingStartCommand.h"

IntervalWeekDaysBulbShootingStartCommand::IntervalWeekDaysBulbShootingStartCommand(
    std::shared_ptr<CameraModel> cameraModel, const QList<int> &daysOfWeek, const QTime &startTime,
    int numOfShotsEachDay, double framesInterval, double exposure)
    : IntervalWeekDaysShootingStartCommand(std::move(cameraModel), daysOfWeek, startTime, numOfShotsEachDay,
                                           framesInterval)
    , m_exposure(exposure)
{
}

EdsError IntervalWeekDaysBulbShootingStartCommand::captureNextShot()
{
    return captureBulbShot(m_exposure);
}

IntervalRunJournal::Record IntervalWeekDaysBulbShootingStartCommand::journalSchedule() const
{
    // Keeps the base record's days, start time, count and interval; only the kind changes and the
    // exposure is added.
    IntervalRunJournal::Record record = IntervalWeekDaysShootingStartCommand::journalSchedule();
    record.kind = IntervalRunJournal::Kind::WeekDaysBulb;
    record.exposure = m_exposure;
    return record;
}
