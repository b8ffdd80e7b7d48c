/*
 * Makes each shot of the plain interval run a bulb exposure of the stored length, and adds that
 * exposure to the run's journal record.
 */
#include "IntervalBulbShootingStartCommand.h"

IntervalBulbShootingStartCommand::IntervalBulbShootingStartCommand(std::shared_ptr<CameraModel> cameraModel,
                                                                   const QDateTime &startDate, int numOfShots,
                                                                   double framesInterval, double exposure)
    : IntervalShootingStartCommand(std::move(cameraModel), startDate, numOfShots, framesInterval)
    , m_exposure(exposure)
{
}

EdsError IntervalBulbShootingStartCommand::captureNextShot()
{
    return captureBulbShot(m_exposure);
}

IntervalRunJournal::Record IntervalBulbShootingStartCommand::journalSchedule() const
{
    // Starts from the plain record with its start date and interval, then only relabels the kind
    // and adds the exposure.
    IntervalRunJournal::Record record = IntervalShootingStartCommand::journalSchedule();
    record.kind = IntervalRunJournal::Kind::Bulb;
    record.exposure = m_exposure;
    return record;
}
