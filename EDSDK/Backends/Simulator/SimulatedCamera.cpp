/*
 * Implements the simulated body's session, power, status and shot-settings handling behind the
 * CameraDevice interface. Its state sits behind m_mutex: methods ending in Locked expect the
 * caller to hold it, while the other entry points take it themselves. Each library call passes
 * through enterCall(), which restarts the auto power-off countdown, runs the call script and, for
 * shutter presses, the fault plan. Clock tasks lead from inactivity to a will-soon-shut-down event
 * and then to detaching the body. Ending a session or switching off empties the shared scene
 * cache.
 */
#include "SimulatedCamera.h"

#include "Core/CameraObject.h"
#include "CameraSimulator.h"
#include "PictureFiles.h"
#include "SimulatedCameraState.h"
#include "SimulatorFaultPlan.h"
#include "Imaging/LiveViewFrameRenderer.h"
#include "Imaging/SceneCache.h"
#include "TimeSource.h"

#include <QHash>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

double shutterSeconds(EdsInt32 tv)
{
    // Codes below 0x10 give 0 seconds. Above that, every 8 steps halve or double the time around
    // 0x38, which is one second: 0x40 gives 0.5 s, and 0x30 gives 2 s.
    return tv < 0x10 ? 0.0 : std::pow(2.0, (0x38 - tv) / 8.0);
}

} // namespace

SimulatedCamera::SimulatedCamera(int id, const SimulatedCameraConfig &config)
    : m_id(id)
    , m_config(config)
    , m_settings(config)
    , m_scenes(std::make_shared<SceneCache>())
{
    if (config.persistState) {
        const QString path = stateFilePath(config);
        const QJsonObject state = SimulatedCameraState::load(path);
        // No saved state (an empty object) silently keeps the factory settings; a state that fails
        // to restore is reported, with whatever keepAside() returns appended to the message.
        if (!state.isEmpty() && !m_settings.restore(state))
            qWarning("Simulated camera: the saved settings in %s are damaged; using the factory settings.%s",
                     qPrintable(path), qPrintable(SimulatedCameraState::keepAside(path)));
    }
}

SimulatedCamera::~SimulatedCamera()
{
    m_clock.stop();
}

QString SimulatedCamera::stateFilePath(const SimulatedCameraConfig &config)
{
    return SimulatedCameraState::filePath(config.description);
}

EdsError SimulatedCamera::enterCall(const QString &function, const QStringList &arguments)
{
    noteActivity();
    const EdsError scripted = m_script.enter(function, arguments);
    // A scripted error wins before the fault plan is consulted, and only shutter presses take a
    // step from the plan, so other calls never use up its steps.
    if (scripted != EDS_ERR_OK || !isShutterPress(function, arguments))
        return scripted;
    const SimulatorFaultPlan::Step step = SimulatorFaultPlan::instance().takeStepForPress();
    switch (step.kind) {
    case SimulatorFaultPlan::Step::Ok:
        return EDS_ERR_OK;
    case SimulatorFaultPlan::Step::Busy:
        return EDS_ERR_DEVICE_BUSY;
    case SimulatorFaultPlan::Step::Fail:
        return step.code;
    case SimulatorFaultPlan::Step::Drop:
        break;
    }
    // Switched off now (not under this call), plugged in again after the delay.
    std::thread([id = m_id, config = m_config, seconds = step.seconds] {
        CameraSimulator::instance().detachCamera(id);
        TimeSource::sleep(seconds);
        CameraSimulator::instance().attachCamera(config);
    }).detach();
    return EDS_ERR_COMM_DISCONNECTED;
}

bool SimulatedCamera::isShutterPress(const QString &function, const QStringList &arguments)
{
    // Arguments arrive as strings, the command first and its parameter second; with fewer than two
    // there is no press.
    if (function != QLatin1String("EdsSendCommand") || arguments.size() < 2)
        return false;
    const EdsInt32 command = arguments[0].toInt();
    const EdsInt32 parameter = arguments[1].toInt();
    return (command == kEdsCameraCommand_PressShutterButton
            && (parameter == kEdsCameraCommand_ShutterButton_Completely
                || parameter == kEdsCameraCommand_ShutterButton_Completely_NonAF))
           || command == kEdsCameraCommand_TakePicture || command == kEdsCameraCommand_BulbStart;
}

void SimulatedCamera::sessionEndedByUnbind()
{
    std::lock_guard lock(m_mutex);
    m_sessionOpen = false;
    m_uiLocked = false;
    // Resets the session as closeSession() does, but leaves the live-view output device unchanged.
    m_scenes->clear();
}

EdsBaseRef SimulatedCamera::switchOff()
{
    {
        std::lock_guard lock(m_mutex);
        // Posted while the session still counts as open, since postStateEventLocked() sends
        // nothing otherwise.
        postStateEventLocked(kEdsStateEvent_Shutdown, 0);
        m_bulbOpen = false;
        m_switchedOff = true;
    }
    markGone();
    m_clock.stop();
    m_scenes->clear();
    return unbind();
}

EdsError SimulatedCamera::deviceInfo(EdsDeviceInfo *info) const
{
    // Zeroing first leaves both strings NUL-terminated, because each copy is cut to one byte less
    // than its field.
    std::memset(info, 0, sizeof *info);
    const QByteArray port = m_config.portName.toLatin1().left(sizeof info->szPortName - 1);
    const QByteArray description = m_config.description.toLatin1().left(sizeof info->szDeviceDescription - 1);
    std::memcpy(info->szPortName, port.constData(), size_t(port.size()));
    std::memcpy(info->szDeviceDescription, description.constData(), size_t(description.size()));
    info->deviceSubType = m_config.legacyProtocol ? 0 : 1;
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::openSession()
{
    std::lock_guard lock(m_mutex);
    if (m_switchedOff)
        return EDS_ERR_COMM_DISCONNECTED;
    m_sessionOpen = true;
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::closeSession()
{
    std::lock_guard lock(m_mutex);
    if (m_switchedOff)
        return EDS_ERR_OK; // the session ended with the camera
    if (!m_sessionOpen)
        return EDS_ERR_SESSION_NOT_OPEN;
    m_sessionOpen = false;
    m_uiLocked = false;
    m_scenes->clear();
    // The picture no longer goes to the computer.
    const EdsInt32 output = m_settings.value(kEdsPropID_Evf_OutputDevice);
    // Only the PC bit is cleared; any other output bits stay as they were.
    m_settings.setValue(kEdsPropID_Evf_OutputDevice, output & ~kEdsEvfOutputDevice_PC);
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::sessionErrorLocked() const
{
    // Being switched off takes precedence, so a call on a body that is gone reports the
    // disconnection whatever m_sessionOpen says.
    if (m_switchedOff)
        return EDS_ERR_COMM_DISCONNECTED;
    return m_sessionOpen ? EDS_ERR_OK : EDS_ERR_SESSION_NOT_OPEN;
}

bool SimulatedCamera::isSessionOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionOpen;
}

bool SimulatedCamera::isUiLocked() const
{
    std::lock_guard lock(m_mutex);
    return m_uiLocked;
}

EdsError SimulatedCamera::setCapacity(const EdsCapacity &capacity)
{
    std::lock_guard lock(m_mutex);
    if (const EdsError error = sessionErrorLocked())
        return error;
    // A bad capacity is rejected and the previous one stays in place.
    if (capacity.bytesPerSector <= 0 || capacity.numberOfFreeClusters < 0)
        return EDS_ERR_INVALID_PARAMETER;
    m_capacity = capacity;
    return EDS_ERR_OK;
}

void SimulatedCamera::postStateEventLocked(EdsStateEvent event, EdsUInt32 parameter)
{
    // Events need both an open session and a reference the library has bound; otherwise they are
    // dropped.
    if (const EdsBaseRef reference = boundReference(); m_sessionOpen && reference)
        CameraObject::postStateEvent(reference, event, parameter);
}

void SimulatedCamera::saveStateLocked()
{
    if (m_config.persistState)
        SimulatedCameraState::save(stateFilePath(m_config), m_settings.persistentState());
}

ShotSettings SimulatedCamera::currentShotSettings() const
{
    std::lock_guard lock(m_mutex);
    return shotSettingsLocked();
}

ShotSettings SimulatedCamera::shotSettingsLocked() const
{
    ShotSettings s;
    s.cameraName = m_config.description;
    // Derived from the port name and reduced to at most nine decimal digits.
    s.serialNumber = quint32(qHash(m_config.portName) % 1000000000u);
    s.aeMode = m_settings.value(kEdsPropID_AEMode);
    s.av = m_settings.value(kEdsPropID_Av);
    s.tv = m_settings.value(kEdsPropID_Tv);
    s.iso = m_settings.value(kEdsPropID_ISOSpeed);
    s.exposureCompensation = m_settings.value(kEdsPropID_ExposureCompensation);
    s.meteringMode = m_settings.value(kEdsPropID_MeteringMode);
    s.whiteBalance = m_settings.value(kEdsPropID_WhiteBalance);
    s.colorTemperature = m_settings.value(kEdsPropID_ColorTemperature);
    s.pictureStyle = m_settings.value(kEdsPropID_PictureStyle);
    s.afMode = m_settings.value(kEdsPropID_AFMode);
    s.driveMode = m_settings.value(kEdsPropID_DriveMode);
    s.flashCompensation = m_settings.value(kEdsPropID_FlashCompensation);
    s.imageQuality = m_settings.value(kEdsPropID_ImageQuality);
    // Focus comes from the body rather than the settings store, and dateTaken is the time at which
    // these settings are assembled.
    s.focusPosition = m_focusPosition;
    s.dateTaken = TimeSource::now();
    s.pictureWidth = m_config.pictureWidth;
    s.pictureHeight = m_config.pictureHeight;
    s.evfZoom = m_settings.value(kEdsPropID_Evf_Zoom);
    const EdsPoint position = m_settings.zoomPosition();
    s.evfZoomPosition = QPoint(position.x, position.y);
    s.depthOfFieldPreview = m_settings.value(kEdsPropID_Evf_DepthOfFieldPreview) != 0;
    return s;
}

bool SimulatedCamera::isBulbModeLocked() const
{
    // Either the mode-dial value or the Tv value alone is enough to count as bulb.
    return m_settings.value(kEdsPropID_AEMode) == 4 || m_settings.value(kEdsPropID_Tv) == 0x0C;
}

double SimulatedCamera::exposureSecondsLocked() const
{
    return shutterSeconds(m_settings.value(kEdsPropID_Tv));
}

void SimulatedCamera::autofocusLocked()
{
    // Any other AF mode returns the lens to position 0, where the subject is sharp.
    if (m_settings.value(kEdsPropID_AFMode) != 3) // the lens is not switched to manual focus
        m_focusPosition = 0;
}

EdsError SimulatedCamera::sendStatusCommand(EdsCameraStatusCommand command)
{
    std::lock_guard lock(m_mutex);
    if (const EdsError error = sessionErrorLocked())
        return error;
    switch (command) {
    case kEdsCameraStatusCommand_UILock: m_uiLocked = true; return EDS_ERR_OK;
    case kEdsCameraStatusCommand_UIUnLock: m_uiLocked = false; return EDS_ERR_OK;
    default: return EDS_ERR_INVALID_PARAMETER;
    }
}

void SimulatedCamera::triggerWillSoonShutDown()
{
    std::lock_guard lock(m_mutex);
    // The warning is posted on every trigger, with its delay rounded to whole seconds (4.6 gives
    // 5), but the detach is scheduled only while no such task is pending.
    postStateEventLocked(kEdsStateEvent_WillSoonShutDown, EdsUInt32(std::lround(m_config.willSoonShutDownSeconds)));
    if (m_shutDownTask >= 0)
        return;
    const int id = m_id;
    m_shutDownTask = m_clock.schedule(m_config.willSoonShutDownSeconds, [id] { CameraSimulator::instance().detachCamera(id); });
}

void SimulatedCamera::noteActivity()
{
    // With no auto power-off configured, activity schedules nothing, and this check needs no lock.
    if (m_config.autoPowerOffSeconds <= 0)
        return;
    std::lock_guard lock(m_mutex);
    if (m_switchedOff)
        return;
    if (m_powerOffTask >= 0)
        m_clock.cancel(m_powerOffTask);
    // A weak pointer keeps the task from keeping a destroyed camera alive; weakSelf() needs the
    // camera to be owned by a shared_ptr.
    std::weak_ptr<SimulatedCamera> self = weakSelf();
    m_powerOffTask = m_clock.schedule(m_config.autoPowerOffSeconds, [self] {
        if (auto camera = self.lock())
            camera->triggerWillSoonShutDown();
    });
}

void SimulatedCamera::extendShutDownTimerLocked()
{
    if (m_shutDownTask >= 0) {
        m_clock.cancel(m_shutDownTask);
        // −1 marks that no detach is pending, so a later triggerWillSoonShutDown() schedules one
        // afresh.
        m_shutDownTask = -1;
    }
    postStateEventLocked(kEdsStateEvent_ShutDownTimerUpdate, 0);
}
