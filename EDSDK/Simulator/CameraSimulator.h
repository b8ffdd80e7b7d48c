#pragma once

#include "EDSDK.h"
#include "SimulatedCameraConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

// The simulated cameras behind the camera library's calls, and the scripting interface that
// tests use to make them misbehave. All members are thread-safe.
//
// Calls are logged per camera as text, the camera reference left out, for example
//   "EdsSendStatusCommand(0)", "EdsSendCommand(4, 3)", "EdsSetPropertyData(0xb, 2)",
//   "EdsGetPropertySize(0x405)", "EdsOpenSession()".
class CameraSimulator
{
public:
    static CameraSimulator &instance();

    // Attaches a camera (as if plugged in and switched on) and returns its id; fires the
    // camera-added callback when one is registered.
    int attachCamera(const SimulatedCameraConfig &config = {});
    // Detaches (unplugged or switched off): removed from the camera list, shutdown event sent.
    void detachCamera(int cameraId);
    // Attaches what KORVELLE_SIMULATED_CAMERAS asks for: "1" (default), "0", "2" or "legacy".
    void attachDefaultCameras();
    // Back to no cameras, no scripted faults, empty logs (tests call it between cases).
    void reset();
    QList<int> cameraIds() const;

    // Settings, as the camera's own codes. Turning the mode dial sends the events a real body sends.
    void setModeDial(int cameraId, EdsInt32 aeMode);
    void setPropertyValue(int cameraId, EdsPropertyID property, EdsInt32 value, bool sendEvent = true);
    void setAllowedValues(int cameraId, EdsPropertyID property, const QList<EdsInt32> &values, bool sendEvent = true);
    EdsInt32 propertyValue(int cameraId, EdsPropertyID property) const;
    QList<EdsInt32> allowedValues(int cameraId, EdsPropertyID property) const;

    // Faults: the next `count` calls of `function` (an EDSDK function name, optionally with the
    // first argument, e.g. "EdsSendCommand" or "EdsSetPropertyData(0xb)") answer `code`.
    void failNextCalls(int cameraId, const QString &function, EdsError code, int count = 1);
    // Every call of `function` takes `seconds` (program time) longer.
    void delayCalls(int cameraId, const QString &function, double seconds);
    // The next `count` live-view frame requests answer EDS_ERR_OBJECT_NOTREADY.
    void failNextFrames(int cameraId, int count);
    void triggerWillSoonShutDown(int cameraId);
    void triggerShutdown(int cameraId);

    // The calls received, in order.
    QStringList callLog(int cameraId) const;
    void clearCallLog(int cameraId);

private:
    CameraSimulator();
    ~CameraSimulator();
    struct Private;
    Private *d;
};
