#include "GPhoto2Camera.h"

#include "Core/CameraObject.h"
#include "Core/EvfImageObject.h"
#include "Core/StreamObject.h"
#include "DescriptorTableCopy.h"
#include "GPhoto2Result.h"

#include <gphoto2/gphoto2.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// libgphoto2's port and camera lists are shared by every camera; loading them once is enough.
// Loading them opens every driver, so it takes the driver lock.
EdsError setUp(Camera *camera, const QString &port, const QString &model, GPContext *context)
{
    std::lock_guard lock(GPhoto2Camera::driverMutex());
    static CameraAbilitiesList *abilitiesList = nullptr;
    static GPPortInfoList *portList = nullptr;
    if (!abilitiesList) {
        gp_abilities_list_new(&abilitiesList);
        gp_abilities_list_load(abilitiesList, context);
        gp_port_info_list_new(&portList);
        gp_port_info_list_load(portList);
    }
    const int modelIndex = gp_abilities_list_lookup_model(abilitiesList, model.toUtf8().constData());
    if (modelIndex < GP_OK)
        return EDS_ERR_DEVICE_NOT_FOUND;
    CameraAbilities abilities;
    gp_abilities_list_get_abilities(abilitiesList, modelIndex, &abilities);
    gp_camera_set_abilities(camera, abilities);
    const int portIndex = gp_port_info_list_lookup_path(portList, port.toUtf8().constData());
    if (portIndex < GP_OK)
        return EDS_ERR_DEVICE_NOT_FOUND;
    GPPortInfo info;
    gp_port_info_list_get_info(portList, portIndex, &info);
    gp_camera_set_port_info(camera, info);
    return EDS_ERR_OK;
}

// libgphoto2 2.5.30 closes descriptor 0 as well when it leaves a PTP/IP camera (a socket it never
// opened). It leaves in a copy of the descriptor table, where that close reaches nothing of ours;
// where no copy can be made, standard input is put back at once.
void exitAndFree(Camera *camera, GPContext *context, const QString &port)
{
    std::lock_guard lock(GPhoto2Camera::driverMutex());
    const auto leave = [camera, context] {
        gp_camera_exit(camera, context);
        gp_camera_free(camera);
    };
    if (!port.startsWith(QLatin1String("ptpip:"))) {
        leave();
        return;
    }
    if (DescriptorTableCopy::run(leave, STDIN_FILENO))
        return;
    const int standardInput = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    leave();
    if (standardInput >= 0) {
        if (::fcntl(STDIN_FILENO, F_GETFD) == -1)
            ::dup2(standardInput, STDIN_FILENO);
        ::close(standardInput);
    }
}

} // namespace

GPhoto2Camera::GPhoto2Camera(QString port, QString model, std::function<void()> goneHandler)
    : m_port(std::move(port))
    , m_model(std::move(model))
    , m_goneHandler(std::move(goneHandler))
    , m_context(gp_context_new())
    , m_worker(std::make_unique<GPhoto2Worker>([this] { return waitForEvent(); }))
{
}

std::mutex &GPhoto2Camera::driverMutex()
{
    static std::mutex mutex;
    return mutex;
}

GPhoto2Camera::~GPhoto2Camera()
{
    m_worker.reset(); // runs what is queued, then joins
    if (m_camera)
        exitAndFree(m_camera, m_context, m_port);
    gp_context_unref(m_context);
}

EdsError GPhoto2Camera::onWorker(const std::function<EdsError()> &job) const
{
    EdsError error = EDS_ERR_COMM_DISCONNECTED;
    if (m_gone)
        return error;
    m_worker->run([&] {
        if (!m_gone && m_camera)
            error = job();
    });
    return error;
}

EdsError GPhoto2Camera::sessionError() const
{
    if (m_gone)
        return EDS_ERR_COMM_DISCONNECTED;
    return m_sessionOpen ? EDS_ERR_OK : EDS_ERR_SESSION_NOT_OPEN;
}

EdsError GPhoto2Camera::checked(int result) const
{
    // A connection that ends part way through an answer reads as a general error. One more
    // request tells whether the camera is still there: a camera that is gone fails that too.
    if (result == GP_ERROR && m_camera) {
        CameraStorageInformation *storages = nullptr;
        int count = 0;
        const int probe = gp_camera_get_storageinfo(m_camera, &storages, &count, m_context);
        free(storages);
        if (probe == GP_ERROR || GPhoto2Result::meansDisconnected(probe))
            result = GP_ERROR_IO;
    }
    if (GPhoto2Result::meansDisconnected(result))
        markCameraGone();
    return GPhoto2Result::toEdsError(result);
}

void GPhoto2Camera::markCameraGone() const
{
    if (m_gone.exchange(true))
        return;
    postStateEvent(kEdsStateEvent_Shutdown, 0);
    const_cast<GPhoto2Camera *>(this)->markGone();
    m_worker->stop();
    if (m_goneHandler)
        m_goneHandler();
}

EdsError GPhoto2Camera::connect()
{
    EdsError error = EDS_ERR_COMM_DISCONNECTED;
    m_worker->run([&] {
        gp_camera_new(&m_camera);
        error = setUp(m_camera, m_port, m_model, m_context);
        if (!error) {
            std::lock_guard lock(driverMutex());
            error = GPhoto2Result::toEdsError(gp_camera_init(m_camera, m_context));
        }
        if (!error) {
            // The body's own name where it tells it; libgphoto2's name for the driver otherwise.
            CameraAbilities abilities;
            gp_camera_get_abilities(m_camera, &abilities);
            m_description = QString::fromUtf8(abilities.model);
            CameraWidget *widget = nullptr;
            if (readWidget("cameramodel", &widget) == EDS_ERR_OK) {
                const char *name = nullptr;
                if (gp_widget_get_value(widget, &name) >= GP_OK && name && *name)
                    m_description = QString::fromUtf8(name);
                gp_widget_free(widget);
            }
        } else {
            exitAndFree(m_camera, m_context, m_port);
            m_camera = nullptr;
        }
    });
    return error;
}

EdsError GPhoto2Camera::deviceInfo(EdsDeviceInfo *info) const
{
    if (m_gone)
        return EDS_ERR_COMM_DISCONNECTED;
    std::memset(info, 0, sizeof *info);
    const QByteArray port = m_port.toUtf8().left(sizeof info->szPortName - 1);
    const QByteArray description = m_description.toUtf8().left(sizeof info->szDeviceDescription - 1);
    std::memcpy(info->szPortName, port.constData(), size_t(port.size()));
    std::memcpy(info->szDeviceDescription, description.constData(), size_t(description.size()));
    info->deviceSubType = 1; // libgphoto2 speaks the newer EOS protocol
    return EDS_ERR_OK;
}

EdsError GPhoto2Camera::openSession()
{
    const EdsError error = onWorker([this] {
        // The camera keeps its pictures until the computer asks for them.
        if (const EdsError error = writeSaveTo(m_saveTo))
            return error;
        refreshProperties(false);
        return EdsError(EDS_ERR_OK);
    });
    if (!error) {
        m_sessionOpen = true;
        m_worker->wake();
    }
    return error;
}

EdsError GPhoto2Camera::closeSession()
{
    if (m_gone)
        return EDS_ERR_OK; // the session ended with the camera
    if (!m_sessionOpen.exchange(false))
        return EDS_ERR_SESSION_NOT_OPEN;
    return EDS_ERR_OK;
}

void GPhoto2Camera::sessionEndedByUnbind()
{
    m_sessionOpen = false;
}

EdsError GPhoto2Camera::setCapacity(const EdsCapacity &capacity)
{
    if (const EdsError error = sessionError())
        return error;
    return capacity.bytesPerSector > 0 && capacity.numberOfFreeClusters >= 0 ? EDS_ERR_OK : EDS_ERR_INVALID_PARAMETER;
}

EdsError GPhoto2Camera::sendCommand(EdsCameraCommand command, EdsInt32 parameter)
{
    if (const EdsError error = sessionError())
        return error;
    return onWorker([=, this]() -> EdsError {
        switch (command) {
        case kEdsCameraCommand_TakePicture:
            return checked(gp_camera_trigger_capture(m_camera, m_context));
        case kEdsCameraCommand_PressShutterButton:
            switch (parameter) {
            case kEdsCameraCommand_ShutterButton_OFF:
                m_bulbOpen = false;
                return writeText("eosremoterelease", QStringLiteral("Release Full"));
            case kEdsCameraCommand_ShutterButton_Halfway:
            case kEdsCameraCommand_ShutterButton_Halfway_NonAF:
                return writeText("eosremoterelease", QStringLiteral("Press Half"));
            case kEdsCameraCommand_ShutterButton_Completely:
            case kEdsCameraCommand_ShutterButton_Completely_NonAF:
                return writeText("eosremoterelease", QStringLiteral("Press Full"));
            default:
                return EDS_ERR_INVALID_PARAMETER;
            }
        case kEdsCameraCommand_BulbStart:
        case kEdsCameraCommand_BulbEnd: {
            const bool start = command == kEdsCameraCommand_BulbStart;
            const EdsError error = writeToggle("bulb", start ? 1 : 0);
            if (!error && start) {
                m_bulbOpen = true;
                m_bulbSecondsReported = 0;
                m_bulbTimer.start();
            } else if (!error) {
                m_bulbOpen = false;
            }
            return error;
        }
        case kEdsCameraCommand_DriveLensEvf: {
            const int size = parameter & 0x7FFF;
            if (size < 1 || size > 3 || (parameter & ~0x8003) != 0)
                return EDS_ERR_INVALID_PARAMETER;
            const QString direction = (parameter & 0x8000) ? QStringLiteral("Far %1") : QStringLiteral("Near %1");
            return writeText("manualfocusdrive", direction.arg(size));
        }
        default:
            return EDS_ERR_NOT_SUPPORTED; // libgphoto2 has no shutdown timer to extend
        }
    });
}

EdsError GPhoto2Camera::sendStatusCommand(EdsCameraStatusCommand command)
{
    if (const EdsError error = sessionError())
        return error;
    if (command != kEdsCameraStatusCommand_UILock && command != kEdsCameraStatusCommand_UIUnLock)
        return EDS_ERR_INVALID_PARAMETER;
    return onWorker([=, this] { return writeToggle("uilock", command == kEdsCameraStatusCommand_UILock ? 1 : 0); });
}

EdsError GPhoto2Camera::downloadEvfImage(EvfImageObject &image)
{
    if (const EdsError error = sessionError())
        return error;
    return onWorker([&]() -> EdsError {
        // The last reading is kept current by the camera's events and by every write: looking
        // it up instead of asking the camera saves a round trip per frame.
        const auto last = m_lastReadings.constFind(kEdsPropID_Evf_OutputDevice);
        const Reading output = last != m_lastReadings.cend() ? *last : readProperty(kEdsPropID_Evf_OutputDevice);
        if (output.error || !(output.value & kEdsEvfOutputDevice_PC))
            return EDS_ERR_OBJECT_NOTREADY; // live view does not go to the computer
        CameraFile *file = nullptr;
        gp_file_new(&file);
        const int result = gp_camera_capture_preview(m_camera, file, m_context);
        EdsError error = checked(result);
        // No frame yet: the body answered busy, or it is still there but libgphoto2 gave up
        // after 3 s of "not ready" answers, with its generic error.
        if (error == EDS_ERR_DEVICE_BUSY || (result == GP_ERROR && error == EDS_ERR_INTERNAL_ERROR))
            error = EDS_ERR_OBJECT_NOTREADY;
        if (!error) {
            const char *data = nullptr;
            unsigned long size = 0;
            gp_file_get_data_and_size(file, &data, &size);
            error = image.stream()->replaceContent(QByteArray(data, qsizetype(size)));
            if (!error)
                image.setFrameData(m_zoom, m_zoomPosition);
        }
        gp_file_unref(file);
        return error;
    });
}

void GPhoto2Camera::postPropertyEvent(EdsPropertyEvent event, EdsPropertyID id) const
{
    if (const EdsBaseRef reference = boundReference(); m_sessionOpen && reference)
        CameraObject::postPropertyEvent(reference, event, id, 0);
}

void GPhoto2Camera::postStateEvent(EdsStateEvent event, EdsUInt32 parameter) const
{
    if (const EdsBaseRef reference = boundReference(); m_sessionOpen && reference)
        CameraObject::postStateEvent(reference, event, parameter);
}
