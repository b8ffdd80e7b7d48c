#pragma once

#include "CameraCommand.h"
#include "IntervalRunJournal.h"
#include "IntervalShootingNotifications.h"
#include "SequenceThread.h"

#include <QDateTime>
#include <memory>
#include <mutex>
#include <optional>

template <class T>
class SequenceSlot;

// Base of every interval run: the run's own thread in the process-wide slot (a newer run
// cancels the older one), the shot with its busy retries, the counts, progress and journal.
// `execute` starts the thread and returns at once; the thread posts "IntervalShootingDidStart",
// runs `doIntervalShooting`, clears the slot if it still holds this run, and posts
// "IntervalShootingDidFinish". Waits end at their dates exactly (progress is still posted five
// times a second) and at once on a cancel.
class BaseIntervalShootingStartCommand : public CameraCommand,
                                         public std::enable_shared_from_this<BaseIntervalShootingStartCommand>
{
public:
    static constexpr int IntervalShootingNumOfRetriesWhenCameraIsBusy = 20;
    static constexpr double IntervalShootingRetryDelayWhenCameraIsBusy = 0.10000000149011612;
    static constexpr int IntervalShootingProgresNotificationsFrequency = 5;
    static constexpr int IntervalShootingWaitingProgresNotificationsFrequency = 5;
    static constexpr int IntervalShootingUnlimitedNumOfShots = 2147483647;

    BaseIntervalShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, int numOfShotsLeft);
    ~BaseIntervalShootingStartCommand() override;
    bool execute() override;

    // Counts of a run that is resumed: carried on from the journal, with the missed shots added
    // to the failed ones. Before `execute`.
    void carryOverCounts(int numOfTakenShots, int numOfFailedShots);

    // The counts; read them after "IntervalShootingDidFinish" (the run's thread writes them).
    int numOfShotsLeft() const { return m_numOfShotsLeft; }
    int numOfTakenShots() const { return m_numOfTakenShots; }
    int numOfFailedShots() const { return m_numOfFailedShots; }
    // CPU time the run's thread used, in seconds; known once the run has ended.
    double threadCpuSeconds() const { return m_threadCpuSeconds.load(); }

    static std::shared_ptr<BaseIntervalShootingStartCommand> getSharedIntervalShootingThread();
    static void setSharedIntervalShootingThread(std::shared_ptr<BaseIntervalShootingStartCommand> run);
    // Cancels the run in the slot. With `keepJournal` its journal stays for a later resume.
    static void cancelIntervalShooting(bool keepJournal = false);
    // Cancels every run still going (the one in the slot and any older one still ending) and
    // waits for their threads; a bulb shutter that is open is closed on the way.
    static void cancelAndJoinAllRuns(bool keepJournal);
    static bool isAnyRunGoing();
    // A camera whose session opened: a run whose camera went away goes on with this one.
    static void adoptCamera(const std::shared_ptr<CameraModel> &camera);

protected:
    // One shot; the EDSDK code (0 on success). A failure of the program's own (no picture came)
    // sets `setShotFailureReason` and returns a nonzero code.
    virtual EdsError captureNextShot();
    virtual void doIntervalShooting() {}
    // What the journal keeps of this run's schedule (the counts and the next date are added).
    virtual IntervalRunJournal::Record journalSchedule() const = 0;

    bool isCancelled() const { return m_thread.isCancelled(); }
    // Waits until `date` (program time), posting progress. Returns the moment the wait ended:
    // `date` itself, or the time the wait began when `date` had already passed; nothing when
    // the run was cancelled.
    std::optional<QDateTime> waitForShotDate(const QDateTime &date);
    // Takes a shot planned for `plannedDate` with the busy retries, counts it (with
    // `countsDown`, one shot fewer is left), announces and reports it, and writes the journal.
    void takeShot(const QDateTime &plannedDate, bool countsDown);
    void sendProgressNotification();
    // The bulb shot of both bulb forms: open, hold for `exposure`, close (the close retried
    // while the camera is busy, and done also when the run is cancelled), pause.
    EdsError captureBulbShot(double exposure);
    void setShotFailureReason(const QString &reason) { m_shotFailureReason = reason; }
    std::shared_ptr<CameraModel> shootingCamera() const;
    // Records the schedule, the counts and the next date (only while this run is in the slot).
    void writeJournal() const;
    bool isAutoFocus() const;

    QDateTime m_nextShotStartDate;

private:
    static SequenceSlot<BaseIntervalShootingStartCommand> &slot();
    void run();
    void post(const QString &name, const QVariantMap &userInfo = {}) const;
    EdsError releaseBulbShutter(const std::shared_ptr<CameraModel> &camera);
    bool waitForPicture(const CameraModel &camera);

    SequenceThread m_thread;
    int m_numOfShotsLeft = 0;
    int m_numOfTakenShots = 0;
    int m_numOfFailedShots = 0;
    bool m_shutterWasOpened = false; // this attempt opened a bulb shutter: never pressed again
    QString m_shotFailureReason;
    std::atomic<bool> m_keepJournal{false};
    std::atomic<double> m_threadCpuSeconds{0};
    mutable std::mutex m_cameraMutex;
    std::shared_ptr<CameraModel> m_shootingCamera;
};
