#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <memory>
#include <optional>

class CameraModel;

// The record of the interval run in progress, kept in the state folder so that a run that was
// unfinished when the process ended (a crash, a kill, a reboot, sleep) can be resumed. Written
// when a run starts and after each shot (atomically: a new file renamed over the old), removed
// when a run ends by itself or is stopped.
class IntervalRunJournal
{
public:
    enum class Kind { Plain, Bulb, WeekDays, WeekDaysBulb };
    struct Record
    {
        Kind kind = Kind::Plain;
        // Plain and bulb runs: the first shot's date and the number of shots in all.
        QDateTime startDate;
        // Weekday runs: the days (1 = Monday ... 7 = Sunday), the window's start and its shots.
        QList<int> daysOfWeek;
        QTime startTime;
        int numOfShotsEachDay = 0;
        double framesInterval = 0;
        double exposure = 0; // bulb forms
        int numOfTakenShots = 0;
        int numOfFailedShots = 0;
        int numOfShotsLeft = 0;
        QDateTime nextShotStartDate;
    };

    // The journal file (in the state folder, or the folder set for tests).
    static QString path();
    static void setDirectoryForTesting(const QString &directory);

    static bool write(const Record &record);
    static std::optional<Record> read();
    static void remove();

    // For the shell: is a run recorded that never ended? What was it (one line for the user)?
    static bool hasUnfinishedRun();
    static QString describeUnfinishedRun();
    // Starts the recorded run again on `camera` (main thread) with its counts carried on; the
    // shots whose dates passed meanwhile are counted as failed ("missed"), not taken in a burst.
    // False (and nothing started) when there is no record, or the run does not fit the
    // camera's bulb mode any more.
    static bool resumeUnfinishedRun(const std::shared_ptr<CameraModel> &camera);
    static void forgetUnfinishedRun();
    // A journal that is there but cannot be read or resumed (damaged, edited) is renamed to a
    // free "….unreadable" name beside it, so that it is neither offered nor lost; returns that
    // name, or nothing when there was no such journal.
    static QString setAsideUnreadableRun();
};
