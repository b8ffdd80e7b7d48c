#pragma once

#include "CallScript.h"
#include "CameraClock.h"
#include "CameraSettings.h"
#include "EDSDK.h"
#include "SimulatedCameraConfig.h"
#include "Imaging/ShotSettings.h"

#include <QElapsedTimer>
#include <memory>
#include <mutex>


class EvfImageObject;
class LiveViewFrameRenderer;

// One simulated EOS body: its identity, session, settings, shutter, bulb, live view, power and
// the events it sends. Every member is thread-safe; events go to the camera reference that the
// library handed out for this body (see bind()), and only while a session is open.
class SimulatedCamera : public std::enable_shared_from_this<SimulatedCamera>
{
public:
    SimulatedCamera(int id, const SimulatedCameraConfig &config);
    ~SimulatedCamera();

    int id() const { return m_id; }
    const SimulatedCameraConfig &config() const { return m_config; }
    CallScript &script() { return m_script; }

    // The library's reference for this body while the library is initialised.
    EdsBaseRef boundReference() const;
    // A counted reference for a camera list: the one bound to this camera, made on first need.
    // Null once the camera is switched off.
    EdsBaseRef retainReference();
    // Closes the session and forgets the reference; returns the reference it had.
    EdsBaseRef unbind();
    // Switched off or unplugged: sends the shutdown event, stops the clock, then unbinds.
    EdsBaseRef switchOff();

    // Every call restarts the auto power-off time.
    void noteActivity();

    // Calls from the library (already logged and scripted).
    EdsError deviceInfo(EdsDeviceInfo *info) const;
    EdsError openSession();
    EdsError closeSession();
    bool isSessionOpen() const;
    EdsError setCapacity(const EdsCapacity &capacity);
    EdsError propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size) const;
    EdsError propertyData(EdsPropertyID id, EdsUInt32 size, void *data) const;
    EdsError setPropertyData(EdsPropertyID id, EdsUInt32 size, const void *data);
    EdsError propertyDesc(EdsPropertyID id, EdsPropertyDesc *desc) const;
    EdsError sendCommand(EdsCameraCommand command, EdsInt32 parameter);
    EdsError sendStatusCommand(EdsCameraStatusCommand command);
    // One live-view frame into the image's stream, with its zoom data.
    EdsError downloadEvfImage(EvfImageObject &image);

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
    void completeShot(const ShotSettings &settings, int fileNumber, bool toComputer);
    void bulbTick(int seconds);
    EdsError driveLensLocked(EdsInt32 parameter);
    void extendShutDownTimerLocked();

    const int m_id;
    const SimulatedCameraConfig m_config;
    CallScript m_script;
    CameraClock m_clock;

    mutable std::mutex m_mutex;
    CameraSettings m_settings;
    EdsBaseRef m_reference = nullptr;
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

    std::mutex m_frameMutex; // the renderer serves one frame request at a time
    std::unique_ptr<LiveViewFrameRenderer> m_frameRenderer;
    QElapsedTimer m_lastFrame;
};
