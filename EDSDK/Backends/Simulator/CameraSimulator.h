#pragma once

#include "Core/CameraBackend.h"
#include "EDSDK.h"
#include "SimulatedCameraConfig.h"

#include <QList>
#include <memory>

class SimulatedCamera;
class CallScript;
#include <QString>
#include <QStringList>

// The simulated cameras behind the camera library's calls, and the scripting interface that
// tests use to make them misbehave. All members are thread-safe.
//
// Calls are logged per camera as text, the camera reference left out, for example
//   "EdsSendStatusCommand(0)", "EdsSendCommand(4, 3)", "EdsSetPropertyData(0xb, 2)",
//   "EdsGetPropertySize(0x405)", "EdsOpenSession()".
// Property ids and event masks are lower-case hex, every other number decimal (a press without
// AF is "EdsSendCommand(4, 65539)", a lens step "EdsSendCommand(259, 32769)"). A point write is
// "EdsSetPropertyData(0x508, x, y)"; EdsSetCapacity logs its three fields, EdsGetChildAtIndex its
// index, EdsDownload its size; the status command's parameter is left out. Item calls
// (EdsGetDirectoryItemInfo, EdsDownload, EdsDownloadComplete, EdsDownloadCancel) and
// EdsDownloadEvfImage are logged under the camera they belong to. A scripted fault is logged too
// and the call then has no effect.
//
// The camera as it comes from the factory (or after a missing or damaged state file): mode dial
// M, f/5.6 (0x30), 1/80 s (0x6B; 1/90 0x6C in half stops), ISO 100, evaluative metering,
// One-Shot AF, single shot, auto white balance, 5200 K, Standard style, Large Fine JPEG,
// saves to its card (kEdsSaveTo_Camera), live view enabled in the menu (Evf_Mode 1) but not
// running, zoom Fit, file counter 1. A lens of f/2.8 to f/22. The mode dial (P 0, Tv 1, Av 2,
// M 3, Bulb 4, automatic 0x16; a legacy body has no Bulb but offers Tv 0x0C in M) decides the
// allowed lists: Av only in Av, M, Bulb; Tv only in Tv and M; exposure compensation only in P,
// Tv, Av; in the automatic mode ISO, metering, AF, white balance, style and compensations offer
// nothing and read as automatic. Writes outside the allowed list answer
// EDS_ERR_DEVICE_INVALID_PARAMETER; the mode dial and product name are read-only
// (EDS_ERR_NOT_SUPPORTED). Every accepted write sends kEdsPropertyEvent_PropertyChanged for its
// property, then the value and allowed-list events of whatever else changed with it.
//
// Shooting: a full press (or TakePicture) exposes for the shutter speed, then, after the
// processing time (or the development of the files, when that takes longer), sends one
// kEdsObjectEvent_DirItemRequestTransfer per file (RAW before JPEG) when the save target
// includes the computer; until then shooting calls and property writes answer
// EDS_ERR_DEVICE_BUSY. The body keeps the scene and the compressed data of its last shot, and
// encodes the next shot's files ahead once changed settings have stood still for
// developAheadSeconds, so that a shot takes about the processing time, as on a real body. In bulb mode (AE mode 4 or Tv 0x0C) the full press or BulbStart
// opens the shutter, kEdsStateEvent_BulbExposureTime reports the seconds every second, and the
// release (press 0) or BulbEnd closes it. A press with AF (1 or 3) focuses unless the AF mode is
// manual (3). The lens drive needs the live-view output to the computer; steps of 1, 4 and 16
// focus units. Events are sent only while a session is open, and delivered only while the
// library is initialised.
//
// Live view: with bit kEdsEvfOutputDevice_PC of kEdsPropID_Evf_OutputDevice set (refused with
// EDS_ERR_DEVICE_INVALID_PARAMETER while kEdsPropID_Evf_Mode is 0), EdsDownloadEvfImage answers
// EDS_ERR_OBJECT_NOTREADY for the first notReadyFramesAfterStart requests, then writes a JPEG
// frame into the image's stream, waiting for the next frame time at liveViewFramesPerSecond;
// without the bit it answers EDS_ERR_OBJECT_NOTREADY. The EVF image then answers
// kEdsPropID_Evf_Zoom (UInt32) and kEdsPropID_Evf_ZoomPosition (Point, top left of the magnified
// area in 1056 x 704 live-view coordinates, kept inside the picture).
//
// Transfer: an item's bytes are rendered when its information or its data is first asked for
// (at once, when KORVELLE_SIMULATOR_LEDGER names a ledger: see SimulatorLedger).
// EdsDownload writes them in 20 pieces at transferMegabytesPerSecond, calling the stream's
// progress callback (EdsSetProgressCallback works on streams) after each piece (5, 10 ... 100),
// and makes the file durable before it answers; a write error answers its file code
// (EDS_ERR_FILE_DISK_FULL_ERROR, EDS_ERR_FILE_IO_ERROR, EDS_ERR_FILE_WRITE_ERROR) and a cancel
// from the callback EDS_ERR_OPERATION_CANCELLED. After EdsDownloadComplete or EdsDownloadCancel
// the item answers EDS_ERR_FILE_NOT_FOUND. EdsCreateImageRef reads the picture on the first
// kEdsPropID_FocusInfo request; a picture without AF information answers
// EDS_ERR_MISSING_SUBCOMPONENT there.
class CameraSimulator : public CameraBackend
{
public:
    static CameraSimulator &instance();

    // Attaches a camera (as if plugged in and switched on) and returns its id; fires the
    // camera-added callback when one is registered.
    int attachCamera(const SimulatedCameraConfig &config = {});
    // Detaches (unplugged or switched off): removed from the camera list, shutdown event sent;
    // its old reference answers EDS_ERR_COMM_DISCONNECTED (EdsCloseSession: EDS_ERR_OK).
    void detachCamera(int cameraId);
    // Attaches what KORVELLE_SIMULATED_CAMERAS asks for: "1" (default), "0", "2" or "legacy".
    // KORVELLE_SIMULATED_PICTURE_SIZE ("640x426") and KORVELLE_SIMULATED_TRANSFER_MBPS change
    // the first camera's picture size and transfer speed.
    void attachDefaultCameras();
    // Back to no cameras, no scripted faults, empty logs, no pending events and no remembered
    // settings (tests call it between cases).
    void reset();
    QList<int> cameraIds() const;

    // Settings, as the camera's own codes. Turning the mode dial sends the events a real body sends.
    // setPropertyValue takes any value (no check); an allowed list set here replaces the camera's
    // own list for that property until the camera is detached.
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
    // The next `count` live-view frames are delivered (EDS_ERR_OK) but their bytes are no picture.
    void damageNextFrames(int cameraId, int count);
    // Sends kEdsStateEvent_WillSoonShutDown (data: seconds left); the camera switches off after
    // SimulatedCameraConfig::willSoonShutDownSeconds unless kEdsCameraCommand_ExtendShutDownTimer
    // arrives first (answered with kEdsStateEvent_ShutDownTimerUpdate).
    void triggerWillSoonShutDown(int cameraId);
    // Switches the camera off at once, as detachCamera().
    void triggerShutdown(int cameraId);

    // The calls received, in order.
    QStringList callLog(int cameraId) const;
    void clearCallLog(int cameraId);

    // The simulator serves the library's calls from its first use on.
    std::shared_ptr<SimulatedCamera> camera(int cameraId) const;
    QList<std::shared_ptr<SimulatedCamera>> attachedCameras() const;
    QList<std::shared_ptr<CameraDevice>> attachedDevices() const override;
    EdsError enterLibraryCall(const QString &function, const QStringList &arguments) override;
    // Calls that concern no camera (EdsInitializeSDK, EdsGetCameraList, EdsGetChildCount,
    // EdsGetChildAtIndex) are logged and scripted under camera id 0.
    static constexpr int LibraryId = 0;
    CallScript &libraryScript();

private:
    CameraSimulator();
    ~CameraSimulator() override;
    struct Private;
    Private *d;
};
