// The shutter, bulb and lens drive of SimulatedCamera.
#include "SimulatedCamera.h"

#include "Core/CameraObject.h"
#include "Core/DirectoryItemObject.h"
#include "PictureFiles.h"
#include "SimulatorLedger.h"
#include "TimeSource.h"

#include <cmath>

namespace {
// Index is the step size in the command parameter minus one.
constexpr int LensStepSizes[] = {1, 4, 16}; // Near1/Far1, Near2/Far2, Near3/Far3
// m_focusPosition stays within -200..200.
constexpr int FocusRange = 200;
} // namespace

EdsError SimulatedCamera::sendCommand(EdsCameraCommand command, EdsInt32 parameter)
{
    std::lock_guard lock(m_mutex);
    if (const EdsError error = sessionErrorLocked())
        return error;
    switch (command) {
    case kEdsCameraCommand_TakePicture:
        if (m_exposing)
            return EDS_ERR_DEVICE_BUSY;
        // Autofocus runs first, so the settings snapshot taken on firing follows it. In bulb mode
        // TakePicture fires with no exposure time.
        autofocusLocked();
        return fireShutterLocked(isBulbModeLocked() ? 0 : exposureSecondsLocked(), 0);
    case kEdsCameraCommand_ExtendShutDownTimer:
        extendShutDownTimerLocked();
        return EDS_ERR_OK;
    case kEdsCameraCommand_BulbStart:
        return startBulbLocked();
    case kEdsCameraCommand_BulbEnd:
        return endBulbLocked();
    case kEdsCameraCommand_PressShutterButton:
        return pressShutterLocked(parameter);
    case kEdsCameraCommand_DriveLensEvf:
        return driveLensLocked(parameter);
    default:
        return EDS_ERR_NOT_SUPPORTED;
    }
}

EdsError SimulatedCamera::pressShutterLocked(EdsInt32 parameter)
{
    if (m_config.pressShutterButtonUnsupported)
        return EDS_ERR_INVALID_PARAMETER;
    switch (parameter) {
    case kEdsCameraCommand_ShutterButton_OFF:
        // Releasing the button ends a running bulb exposure; otherwise it does nothing.
        return m_bulbOpen ? endBulbLocked() : EDS_ERR_OK;
    case kEdsCameraCommand_ShutterButton_Halfway:
    case kEdsCameraCommand_ShutterButton_Halfway_NonAF:
        if (m_exposing)
            return EDS_ERR_DEVICE_BUSY;
        // The NonAF variants skip autofocus; both halfway forms otherwise only report success.
        if (parameter == kEdsCameraCommand_ShutterButton_Halfway)
            autofocusLocked();
        return EDS_ERR_OK;
    case kEdsCameraCommand_ShutterButton_Completely:
    case kEdsCameraCommand_ShutterButton_Completely_NonAF:
        if (m_exposing)
            return EDS_ERR_DEVICE_BUSY;
        if (parameter == kEdsCameraCommand_ShutterButton_Completely)
            autofocusLocked();
        // In bulb mode the shutter stays open while the button is held.
        return isBulbModeLocked() ? startBulbLocked() : fireShutterLocked(exposureSecondsLocked(), 0);
    default:
        return EDS_ERR_INVALID_PARAMETER;
    }
}

EdsError SimulatedCamera::startBulbLocked()
{
    if (m_exposing)
        return EDS_ERR_DEVICE_BUSY;
    if (!isBulbModeLocked())
        return EDS_ERR_DEVICE_INVALID_PARAMETER;
    // m_exposing makes other shots answer DEVICE_BUSY until completeShot clears it.
    m_exposing = true;
    m_bulbOpen = true;
    m_bulbTimer.start();
    std::weak_ptr<SimulatedCamera> self = weak_from_this();
    // The callback holds only a weak_ptr, so a camera destroyed before the tick is not called. The
    // first report comes after one second.
    m_bulbTickTask = m_clock.schedule(1.0, [self] {
        if (auto camera = self.lock())
            camera->bulbTick(1);
    });
    return EDS_ERR_OK;
}

void SimulatedCamera::bulbTick(int seconds)
{
    std::lock_guard lock(m_mutex);
    if (!m_bulbOpen)
        return;
    postStateEventLocked(kEdsStateEvent_BulbExposureTime, EdsUInt32(seconds));
    // The next report falls on the next whole second of the exposure, whatever this one cost.
    const double elapsed = m_bulbTimer.nsecsElapsed() / 1e9 / TimeSource::scale();
    std::weak_ptr<SimulatedCamera> self = weak_from_this();
    // Example: tick 3 running at 3.2 s elapsed schedules tick 4 after 0.8 s, at 4.0 s. A tick
    // running later than 4.0 s schedules the next at once.
    m_bulbTickTask = m_clock.schedule(qMax(0.0, seconds + 1 - elapsed), [self, seconds] {
        if (auto camera = self.lock())
            camera->bulbTick(seconds + 1);
    });
}

EdsError SimulatedCamera::endBulbLocked()
{
    if (!m_bulbOpen)
        return EDS_ERR_OK;
    m_bulbOpen = false;
    // Cancels the pending tick, which would otherwise report a closed exposure; bulbTick also
    // returns when m_bulbOpen is false.
    m_clock.cancel(m_bulbTickTask);
    m_bulbTickTask = -1;
    const double seconds = m_bulbTimer.nsecsElapsed() / 1e9 / TimeSource::scale();
    // The measured duration is passed as bulbSeconds with no further exposure wait, since the
    // shutter was already open that long.
    return fireShutterLocked(0, seconds);
}

// The shutter has opened: the picture is ready once the exposure and the processing are over.
EdsError SimulatedCamera::fireShutterLocked(double exposureSeconds, double bulbSeconds)
{
    m_exposing = true;
    ShotSettings settings = shotSettingsLocked();
    settings.bulbSeconds = bulbSeconds;
    // The file number is taken and the state saved when the shutter fires, not when the shot
    // completes.
    const int fileNumber = m_settings.takeFileNumber();
    saveStateLocked();
    // Destination is read now, so a later SaveTo change does not redirect this shot.
    const bool toComputer = m_settings.value(kEdsPropID_SaveTo) & kEdsSaveTo_Host;
    std::weak_ptr<SimulatedCamera> self = weak_from_this();
    m_clock.schedule(exposureSeconds + m_config.processingSeconds, [self, settings, fileNumber, toComputer] {
        if (auto camera = self.lock())
            camera->completeShot(settings, fileNumber, toComputer);
    });
    return EDS_ERR_OK;
}

void SimulatedCamera::completeShot(const ShotSettings &settings, int fileNumber, bool toComputer)
{
    std::lock_guard lock(m_mutex);
    // Cleared before any early return, so the camera can shoot again even when nothing is
    // transferred.
    m_exposing = false;
    if (!toComputer || !m_sessionOpen || !m_reference)
        return; // stored on the card only
    const auto dateTime = EdsUInt32(settings.dateTaken.toSecsSinceEpoch());
    for (PictureFiles::Kind kind : PictureFiles::filesForQuality(settings.imageQuality)) {
        const QString name = PictureFiles::fileName(fileNumber, kind);
        // Rendering is deferred to the directory item. With the ledger enabled, the bytes are
        // rendered once and the same bytes are handed to the item, so the ledger entry matches
        // what is transferred.
        std::function<QByteArray()> render = [settings, kind] { return PictureFiles::render(settings, kind); };
        if (SimulatorLedger::isEnabled()) {
            // The ledger needs the bytes now: the file counts as offered whatever happens next.
            const QByteArray bytes = render();
            SimulatorLedger::append(name, bytes);
            render = [bytes] { return bytes; };
        }
        auto item = std::make_shared<DirectoryItemObject>(weak_from_this(), name, PictureFiles::objectFormat(kind),
                                                          EdsUInt32(fileNumber), dateTime, std::move(render));
        CameraObject::postObjectEvent(m_reference, kEdsObjectEvent_DirItemRequestTransfer, item);
    }
}

EdsError SimulatedCamera::driveLensLocked(EdsInt32 parameter)
{
    if (!(m_settings.value(kEdsPropID_Evf_OutputDevice) & kEdsEvfOutputDevice_PC))
        return EDS_ERR_NOT_SUPPORTED; // the lens is driven only in live view
    // Low bits give the step size 1..3 and bit 0x8000 the direction; any other bit is rejected.
    // Example: 0x8002 gives step 4 towards far. 0x0003 gives step 16 towards near. The sum is
    // clamped to ±200.
    const int size = parameter & 0x7FFF;
    if (size < 1 || size > 3 || (parameter & ~0x8003) != 0)
        return EDS_ERR_INVALID_PARAMETER;
    const int step = LensStepSizes[size - 1];
    const bool towardsFar = parameter & 0x8000;
    m_focusPosition = std::clamp(m_focusPosition + (towardsFar ? step : -step), -FocusRange, FocusRange);
    return EDS_ERR_OK;
}
