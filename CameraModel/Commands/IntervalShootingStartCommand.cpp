/*
 * Runs the plain interval schedule. The schedule is written to the journal once, before the first
 * wait. Each pass then waits for the shot's date, sets the next date one interval after the wait
 * ended, and takes the shot.
 */
#include "IntervalShootingStartCommand.h"

#include <cmath>

IntervalShootingStartCommand::IntervalShootingStartCommand(std::shared_ptr<CameraModel> cameraModel,
                                                           const QDateTime &startDate, int numOfShots,
                                                           double framesInterval)
    : BaseIntervalShootingStartCommand(std::move(cameraModel), numOfShots)
    , m_startDate(startDate)
    , m_framesInterval(framesInterval)
{
}

void IntervalShootingStartCommand::doIntervalShooting()
{
    // The interval is rounded to whole milliseconds: 1.2345 s gives 1235 ms.
    const qint64 intervalMs = std::llround(m_framesInterval * 1000.0);
    m_nextShotStartDate = m_startDate;
    writeJournal();
    while (numOfShotsLeft() >= 1 && !isCancelled()) {
        const QDateTime plannedDate = m_nextShotStartDate;
        const auto waitEnded = waitForShotDate(plannedDate);
        // When the wait gives back no time, the run ends with no further shot.
        if (!waitEnded)
            break;
        // Measured from the end of the wait, before the shot: the shot's own time lies inside
        // the interval.
        m_nextShotStartDate = waitEnded->addMSecs(intervalMs);
        takeShot(plannedDate, true);
    }
}

IntervalRunJournal::Record IntervalShootingStartCommand::journalSchedule() const
{
    IntervalRunJournal::Record record;
    record.kind = IntervalRunJournal::Kind::Plain;
    record.startDate = m_startDate;
    record.framesInterval = m_framesInterval;
    return record;
}
