#pragma once

#include "CallScript.h"
#include "CameraClock.h"
#include "CameraSettings.h"
#include "Core/CameraDevice.h"
#include "EDSDK.h"
#include "SimulatedCameraConfig.h"
#include "Imaging/ShotSettings.h"

#include <QElapsedTimer>
#include <memory>
#include <mutex>


class EvfImageObject;
class LiveViewFrameRenderer;
class SceneCache;

// One simulated EOS body: its identity, session, settings, shutter, bulb, live view, power and
// the events it sends. Every member is thread-safe and none blocks on another thread; events go
// to the camera reference that the library handed out for this body, and only while a session
// is open.
class SimulatedCamera : public CameraDevice
{
public:
    SimulatedCamera(int id, const SimulatedCameraConfig &config);
    ~SimulatedCamera();

    int id() const { return m_id; }
    const SimulatedCameraConfig &config() const { return m_config; }
    CallScript &script() { return m_script; }

    // Switched off or unplugged: sends the shutdown event, stops the clock, then unbinds.
    EdsBaseRef switchOff();

    // Every call restarts the auto power-off time.
    void noteActivity();

    // Calls from the library: logged and scripted by enterCall(), which also counts as activity.
    EdsError enterCall(const QString &function, const QStringList &arguments) override;
    // A full press, take-picture or bulb start: the calls a fault plan's steps are used by.
    static bool isShutterPress(const QString &function, const QStringList &arguments);
    EdsError deviceInfo(EdsDeviceInfo *info) const override;
    EdsError openSession() override;
    EdsError closeSession() override;
    bool isSessionOpen() const;
    EdsError setCapacity(const EdsCapacity &capacity) override;
    EdsError propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size) const override;
    EdsError propertyData(EdsPropertyID id, EdsUInt32 size, void *data) const override;
    EdsError setPropertyData(EdsPropertyID id, EdsUInt32 size, const void *data) override;
    EdsError propertyDesc(EdsPropertyID id, EdsPropertyDesc *desc) const override;
    EdsError sendCommand(EdsCameraCommand command, EdsInt32 parameter) override;
    EdsError sendStatusCommand(EdsCameraStatusCommand command) override;
    EdsError downloadEvfImage(EvfImageObject &image) override;
    double transferBytesPerSecond() const override { return m_config.transferMegabytesPerSecond * 1e6; }

    // Scripting.
    void setModeDial(EdsInt32 aeMode);
    void setPropertyValue(EdsPropertyID id, EdsInt32 value, bool sendEvent);
    void setAllowedValues(EdsPropertyID id, const QList<EdsInt32> &values, bool sendEvent);
    EdsInt32 propertyValue(EdsPropertyID id) const;
    QList<EdsInt32> allowedValues(EdsPropertyID id) const;
    void triggerWillSoonShutDown();
    ShotSettings currentShotSettings() const;
    bool isUiLocked() const;

private:
    void sessionEndedByUnbind() override;
    std::weak_ptr<SimulatedCamera> weakSelf() { return std::static_pointer_cast<SimulatedCamera>(shared_from_this()); }
    // EDS_ERR_OK while a session is open.
    EdsError sessionErrorLocked() const;
    struct Snapshot;
    Snapshot snapshotLocked() const;
    // Sends the events for what changed since `before`; `touched` is always reported.
    void sendChangesLocked(const Snapshot &before, EdsPropertyID touched);
    void postPropertyEventLocked(EdsPropertyEvent event, EdsPropertyID id);
    void postStateEventLocked(EdsStateEvent event, EdsUInt32 parameter);
    void saveStateLocked();
    bool isBulbModeLocked() const;
    double exposureSecondsLocked() const;
    void autofocusLocked();
    ShotSettings shotSettingsLocked() const;
    static QString stateFilePath(const SimulatedCameraConfig &config);

    EdsError pressShutterLocked(EdsInt32 parameter);
    EdsError startBulbLocked();
    EdsError endBulbLocked();
    EdsError fireShutterLocked(double exposureSeconds, double bulbSeconds);
    void completeShot(const ShotSettings &settings, int fileNumber, bool toComputer, const QList<QByteArray> &files);
    void bulbTick(int seconds);
    EdsError driveLensLocked(EdsInt32 parameter);
    void extendShutDownTimerLocked();

    const int m_id;
    const SimulatedCameraConfig m_config;
    CallScript m_script;
    CameraClock m_clock;

    mutable std::mutex m_mutex;
    CameraSettings m_settings;
    bool m_switchedOff = false;
    bool m_sessionOpen = false;
    bool m_uiLocked = false;
    EdsCapacity m_capacity{};
    int m_focusPosition = 0;
    bool m_exposing = false;       // from the shutter opening until the picture is written
    bool m_bulbOpen = false;
    QElapsedTimer m_bulbTimer;
    int m_bulbTickTask = -1;
    int m_shutDownTask = -1;
    int m_powerOffTask = -1;
    int m_notReadyFrames = 0;

    // The scene of the last shots, shared with the clock's work that develops them; emptied when
    // the session ends.
    const std::shared_ptr<SceneCache> m_scenes;

    std::mutex m_frameMutex; // the renderer serves one frame request at a time
    std::unique_ptr<LiveViewFrameRenderer> m_frameRenderer;
    QElapsedTimer m_lastFrame;
};
