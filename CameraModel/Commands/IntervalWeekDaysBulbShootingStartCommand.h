/*
 * Declares the bulb variant of the weekday schedule, which overrides only the shot and the journal
 * record.
 */
#pragma once

#include "IntervalWeekDaysShootingStartCommand.h"

// The weekday schedule with a bulb exposure of `exposure` seconds as each shot.
class IntervalWeekDaysBulbShootingStartCommand : public IntervalWeekDaysShootingStartCommand
{
public:
    IntervalWeekDaysBulbShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, const QList<int> &daysOfWeek,
                                             const QTime &startTime, int numOfShotsEachDay, double framesInterval,
                                             double exposure);
    double exposure() const { return m_exposure; }

protected:
    EdsError captureNextShot() override;
    IntervalRunJournal::Record journalSchedule() const override;

private:
    // Seconds per exposure, fixed at construction.
    double m_exposure;
};
