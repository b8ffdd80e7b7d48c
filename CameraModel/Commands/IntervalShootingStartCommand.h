#pragma once

#include "BaseIntervalShootingStartCommand.h"

// The plain interval run: `numOfShots` shots, the first at `startDate`, then one interval after
// the moment each wait ended. A wait ends at its date exactly, so the shots keep to
// startDate + k × interval unless a shot takes longer than the interval (the next then follows
// at once, and the series goes on from there).
class IntervalShootingStartCommand : public BaseIntervalShootingStartCommand
{
public:
    IntervalShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, const QDateTime &startDate, int numOfShots,
                                 double framesInterval);

    QDateTime startDate() const { return m_startDate; }
    double framesInterval() const { return m_framesInterval; }

protected:
    void doIntervalShooting() override;
    IntervalRunJournal::Record journalSchedule() const override;

private:
    QDateTime m_startDate;
    double m_framesInterval;
};
