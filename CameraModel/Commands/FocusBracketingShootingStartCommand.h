#pragma once

#include "CameraCommand.h"
#include "LiveViewFrameComparer.h"
#include "SequenceThread.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

template <class T>
class SequenceSlot;

// A focus series: `numOfShots` shots with one lens step of `direction` (a kEdsEvfDriveLens_*
// value) between them and none after the last. `execute` starts the series' own thread in the
// process-wide focus slot (a newer series cancels the older one) and returns at once; a command
// with fewer than one shot only cancels the series in the slot. The thread posts
// "FocusBracketingShootingDidStart", shoots, puts the camera's focus modes back (when it is
// the newest series: a series replaced by a newer one leaves them to it), clears the slot if it
// still holds this series, and posts "FocusBracketingShootingDidFinish". With live view
// running, the frames before and after each step are compared; after
// FocusBracketingUnchangedStepsAtEndStop steps in a row that changed nothing the lens is at an
// end stop (or not driven) and the series ends, saying so.
class FocusBracketingShootingStartCommand : public CameraCommand,
                                            public std::enable_shared_from_this<FocusBracketingShootingStartCommand>
{
public:
    static constexpr int FocusBracketingShootingProgresNotificationsFrequency = 5;
    static constexpr int FocusBracketingNumOfRetriesWhenCameraIsBusy = 20;
    static constexpr double FocusBracketingRetryDelayWhenCameraIsBusy = 0.3;
    static constexpr double FocusBracketingPauseAfterShot = 3.0;
    static constexpr double FocusBracketingPauseAfterFocusStep = 0.5;
    static constexpr int FocusBracketingUnchangedStepsAtEndStop = 3;

    // The camera's focus modes from before the first of a chain of series (codes; invalid: none).
    struct FocusModes
    {
        QVariant afMode;
        QVariant evfAFMode;
    };

    FocusBracketingShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, int numOfShots, EdsInt32 direction,
                                        FocusModes toRestore, std::shared_ptr<LiveViewFrameComparer> frames);
    ~FocusBracketingShootingStartCommand() override;
    bool execute() override;

    int numOfShotsLeft() const { return m_numOfShotsLeft; }
    int numOfTakenShots() const { return m_numOfTakenShots; }
    int numOfFailedShots() const { return m_numOfFailedShots; }
    EdsInt32 direction() const { return m_direction; }

    EdsError captureNextShot();
    EdsError proceedFocus();
    void sendProgressNotification();

    static std::shared_ptr<FocusBracketingShootingStartCommand> getSharedFocusBracketingShootingThread();
    static void setSharedFocusBracketingShootingThread(std::shared_ptr<FocusBracketingShootingStartCommand> series);
    // Cancels every series still going and waits for their threads (each puts the focus modes
    // back on its way out, when it is the newest).
    static void cancelAndJoinAllSeries();
    static bool isAnySeriesGoing();
    // Focus modes a series could not put back because its camera was gone; taken once.
    static std::optional<FocusModes> takeFocusModesLeftBehind();
    static void leaveFocusModesBehind(const FocusModes &modes);

private:
    static SequenceSlot<FocusBracketingShootingStartCommand> &slot();
    void run();
    void post(const QString &name, const QVariantMap &userInfo = {}) const;
    bool waitForPicture();
    // Whether the lens step just made changed the live-view picture; nothing when unknown.
    std::optional<bool> stepChangedThePicture(const LiveViewFrameComparer::Frame &before, double noise);
    bool restoreFocusModes();
    EdsError retriedWhileBusy(const std::function<EdsError()> &call);
    void reportFailure(EdsError code, const QString &reason) const;
    bool isCancelled() const { return m_thread.isCancelled(); }

    SequenceThread m_thread;
    int m_numOfShotsLeft;
    int m_numOfTakenShots = 0;
    int m_numOfFailedShots = 0;
    EdsInt32 m_direction;
    FocusModes m_toRestore;
    std::shared_ptr<CameraModel> m_camera;
    std::shared_ptr<LiveViewFrameComparer> m_frames;
    QString m_shotFailureReason;
};
