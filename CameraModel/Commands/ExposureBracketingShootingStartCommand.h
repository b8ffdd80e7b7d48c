#pragma once

#include "CameraCommand.h"
#include "SequenceThread.h"

#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

template <class T>
class SequenceSlot;

// Starts an exposure-bracketing series, or with no exposures only cancels the running one.
// The series runs on its own thread held in a process-wide slot (independent of the interval
// run's): a newer series cancels the one in the slot, and a series that ends clears the slot
// only while it still holds it. Before each shot the planned aperture and shutter speed are
// written directly from the series' thread, retried while the camera answers busy; a write
// that fails otherwise fails the frame (no shot is taken at the wrong exposure) and the series
// goes on with the next exposure. A cancelled series finishes the step in progress.
class ExposureBracketingShootingStartCommand : public CameraCommand,
                                               public std::enable_shared_from_this<ExposureBracketingShootingStartCommand>
{
public:
    static constexpr int ExposureBracketingShootingNumOfRetriesWhenCameraIsBusy = 20;
    static constexpr double ExposureBracketingShootingRetryDelayWhenCameraIsBusy = 0.3;
    static constexpr float ExposureBracketingShootingSettleDelay = 0.8f;
    static constexpr int ExposureBracketingShootingProgresNotificationsFrequency = 5;

    ExposureBracketingShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, QVariantList exposures);
    ~ExposureBracketingShootingStartCommand() override;
    bool execute() override;

    const QVariantList &exposures() const { return m_exposures; }
    // The counts; read them after "ExposureBracketingShootingDidFinish".
    int numOfShotsLeft() const { return m_numOfShotsLeft; }
    int numOfTakenShots() const { return m_numOfTakenShots; }
    int numOfFailedShots() const { return m_numOfFailedShots; }

    static std::shared_ptr<ExposureBracketingShootingStartCommand> getSharedExposureBracketingShootingThread();
    static void setSharedExposureBracketingShootingThread(std::shared_ptr<ExposureBracketingShootingStartCommand> series);
    // Cancels every series still going (the one in the slot and any older one still ending),
    // waits for their threads and answers their cameras (each once). Not from a series' thread.
    static std::vector<std::shared_ptr<CameraModel>> cancelAndJoinAll(const CameraModel *onlyOf = nullptr);
    static bool isAnySeriesGoing();

protected:
    EdsError setAv(EdsInt32 code);
    EdsError setTv(EdsInt32 code);
    EdsError captureNextShot();
    void sendProgressNotification();

private:
    static SequenceSlot<ExposureBracketingShootingStartCommand> &slot();
    void run();
    // Writes an aperture or shutter-speed code, retried while the camera answers busy.
    EdsError writeExposure(EdsPropertyID propertyID, EdsInt32 code);
    EdsError retriedWhileBusy(const std::function<EdsError()> &call);
    void shoot(int index);
    bool waitForPicture(const CameraModel &camera);
    void post(const QString &name, const QVariantMap &userInfo = {}) const;

    std::shared_ptr<CameraModel> m_camera;
    QVariantList m_exposures;
    SequenceThread m_thread;
    int m_numOfShotsLeft = 0;
    int m_numOfTakenShots = 0;
    int m_numOfFailedShots = 0;
    QString m_shotFailureReason;
};
