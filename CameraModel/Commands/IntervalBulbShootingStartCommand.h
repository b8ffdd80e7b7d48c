#pragma once

#include "IntervalShootingStartCommand.h"

// The plain interval run with a bulb exposure of `exposure` seconds as each shot.
class IntervalBulbShootingStartCommand : public IntervalShootingStartCommand
{
public:
    IntervalBulbShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, const QDateTime &startDate,
                                     int numOfShots, double framesInterval, double exposure);
    double exposure() const { return m_exposure; }

protected:
    EdsError captureNextShot() override;
    IntervalRunJournal::Record journalSchedule() const override;

private:
    double m_exposure;
};
