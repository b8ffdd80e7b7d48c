// The shutter, bulb and lens drive of SimulatedCamera.
#include "SimulatedCamera.h"

#include "Core/CameraObject.h"
#include "Core/DirectoryItemObject.h"
#include "Imaging/EncodingCache.h"
#include "PictureFiles.h"
#include "SimulatorLedger.h"
#include "TimeSource.h"

#include <cmath>

namespace {
constexpr int LensStepSizes[] = {1, 4, 16}; // Near1/Far1, Near2/Far2, Near3/Far3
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
        return m_bulbOpen ? endBulbLocked() : EDS_ERR_OK;
    case kEdsCameraCommand_ShutterButton_Halfway:
    case kEdsCameraCommand_ShutterButton_Halfway_NonAF:
        if (m_exposing)
            return EDS_ERR_DEVICE_BUSY;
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
    m_exposing = true;
    m_bulbOpen = true;
    m_bulbTimer.start();
    std::weak_ptr<SimulatedCamera> self = weakSelf();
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
    std::weak_ptr<SimulatedCamera> self = weakSelf();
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
    m_clock.cancel(m_bulbTickTask);
    m_bulbTickTask = -1;
    const double seconds = m_bulbTimer.nsecsElapsed() / 1e9 / TimeSource::scale();
    return fireShutterLocked(0, seconds);
}

// The shutter has opened. Once it closes the camera develops the shot's files, and offers them
// once the processing time is over (or the development, if that takes longer).
EdsError SimulatedCamera::fireShutterLocked(double exposureSeconds, double bulbSeconds)
{
    m_exposing = true;
    ShotSettings settings = shotSettingsLocked();
    settings.bulbSeconds = bulbSeconds;
    const int fileNumber = m_settings.takeFileNumber();
    saveStateLocked();
    const bool toComputer = m_settings.value(kEdsPropID_SaveTo) & kEdsSaveTo_Host;
    std::weak_ptr<SimulatedCamera> self = weakSelf();
    // Both tasks run on the clock's thread, development first: they share `files` unlocked.
    auto files = std::make_shared<QList<QByteArray>>();
    if (toComputer) {
        m_clock.schedule(exposureSeconds, [self, settings, files, scenes = m_scenes, encodings = m_encodings] {
            const auto camera = self.lock();
            if (!camera || !camera->isSessionOpen())
                return;
            for (PictureFiles::Kind kind : PictureFiles::filesForQuality(settings.imageQuality))
                files->append(PictureFiles::render(settings, kind, *scenes, *encodings));
        });
    }
    m_clock.schedule(exposureSeconds + m_config.processingSeconds, [self, settings, fileNumber, toComputer, files] {
        if (auto camera = self.lock())
            camera->completeShot(settings, fileNumber, toComputer, *files);
    });
    return EDS_ERR_OK;
}

// Once the settings have stood still for a moment after a change, the camera encodes the next
// shot's files from the scene it keeps for them, so that a press finds them done. It paints no
// scene ahead: before the session's first shot, or after the lens moved, nothing is encoded.
void SimulatedCamera::scheduleDevelopAheadLocked()
{
    if (m_config.developAheadSeconds <= 0)
        return;
    m_clock.cancel(m_developAheadTask);
    std::weak_ptr<SimulatedCamera> self = weakSelf();
    m_developAheadTask = m_clock.schedule(m_config.developAheadSeconds, [self] {
        if (auto camera = self.lock())
            camera->developAhead();
    });
}

void SimulatedCamera::developAhead()
{
    ShotSettings settings;
    {
        std::lock_guard lock(m_mutex);
        m_developAheadTask = -1;
        if (!m_sessionOpen || m_exposing || !(m_settings.value(kEdsPropID_SaveTo) & kEdsSaveTo_Host))
            return;
        settings = shotSettingsLocked();
        if (autofocusesLocked())
            settings.focusPosition = 0;
    }
    const int encodedBefore = m_encodings->encodings();
    for (PictureFiles::Kind kind : PictureFiles::filesForQuality(settings.imageQuality))
        PictureFiles::prepare(settings, kind, *m_scenes, *m_encodings);
    if (m_encodings->encodings() > encodedBefore) // shots develop on this thread too: all of it was ahead
        ++m_developedAhead;
}

void SimulatedCamera::completeShot(const ShotSettings &settings, int fileNumber, bool toComputer, const QList<QByteArray> &files)
{
    std::lock_guard lock(m_mutex);
    m_exposing = false;
    const EdsBaseRef reference = boundReference();
    const QList<PictureFiles::Kind> kinds = PictureFiles::filesForQuality(settings.imageQuality);
    if (!toComputer || !m_sessionOpen || !reference || files.size() != kinds.size())
        return; // stored on the card only
    const auto dateTime = EdsUInt32(settings.dateTaken.toSecsSinceEpoch());
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const QString name = PictureFiles::fileName(fileNumber, kinds[i]);
        const QByteArray bytes = files[i];
        // The file counts as offered whatever happens next.
        if (SimulatorLedger::isEnabled())
            SimulatorLedger::append(name, bytes);
        auto item = std::make_shared<DirectoryItemObject>(weak_from_this(), name, PictureFiles::objectFormat(kinds[i]),
                                                          EdsUInt32(fileNumber), dateTime, [bytes] { return bytes; });
        CameraObject::postObjectEvent(reference, kEdsObjectEvent_DirItemRequestTransfer, item);
    }
}

EdsError SimulatedCamera::driveLensLocked(EdsInt32 parameter)
{
    if (!(m_settings.value(kEdsPropID_Evf_OutputDevice) & kEdsEvfOutputDevice_PC))
        return EDS_ERR_NOT_SUPPORTED; // the lens is driven only in live view
    const int size = parameter & 0x7FFF;
    if (size < 1 || size > 3 || (parameter & ~0x8003) != 0)
        return EDS_ERR_INVALID_PARAMETER;
    const int step = LensStepSizes[size - 1];
    const bool towardsFar = parameter & 0x8000;
    m_focusPosition = std::clamp(m_focusPosition + (towardsFar ? step : -step), -FocusRange, FocusRange);
    return EDS_ERR_OK;
}
