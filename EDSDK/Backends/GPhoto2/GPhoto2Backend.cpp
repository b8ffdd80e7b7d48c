/*
 * Finds libgphoto2 cameras and keeps their list current while the camera library is initialised.
 * libraryStarted starts a watcher thread. On each pass it drops cameras marked gone, looks at the
 * configured port or at the autodetection results, connects any port not yet known and posts a
 * camera-added event. It then waits up to a second, or less when a camera's gone handler or
 * libraryStopped wakes it. m_mutex guards m_cameras and both flags, and it is not held while
 * connecting, marking or cutting references.
 */
#include "GPhoto2Backend.h"

#include "Core/CameraBackendRegistry.h"
#include "Core/CameraObject.h"
#include "Core/ObjectRegistry.h"
#include "Core/SdkRuntime.h"
#include "GPhoto2Camera.h"
#include "TimeSource.h"

#include <gphoto2/gphoto2.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Seconds between two looks; TimeSource turns this into the real milliseconds to wait.
constexpr double LookIntervalSeconds = 1.0;
// libgphoto2's driver for Canon EOS bodies on the network.
const QString NetworkModel = QStringLiteral("Canon EOS (WLAN)");

// Only a camera that was bound to a library handle is affected: the camera object behind that
// handle is told it is disconnected, then the registry entry is released.
void cutReference(const std::shared_ptr<GPhoto2Camera> &camera)
{
    const EdsBaseRef reference = camera->unbind();
    if (!reference)
        return;
    if (auto object = ObjectRegistry::instance().find<CameraObject>(reference, SdkObject::Kind::Camera))
        object->disconnect();
    ObjectRegistry::instance().release(reference);
}

} // namespace

GPhoto2Backend::GPhoto2Backend(QString port)
    : m_port(std::move(port))
{
    // A network camera that goes away leaves libgphoto2 writing to a closed socket: that must
    // be an error to report, not a signal that ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    // libgphoto2 closes descriptor 0 when it leaves a network camera, taking it for a socket of
    // its own (see GPhoto2Camera). In a process started without standard input, descriptor 0
    // would be the next file or socket opened, which that close would concern: it is held on
    // /dev/null.
    if (::fcntl(0, F_GETFD) == -1) {
        const int placeholder = ::open("/dev/null", O_RDONLY);
        // open takes the lowest free descriptor, so with 0 free the placeholder lands on 0 and
        // stays open; a higher number means descriptor 0 was taken in between. A failed open (-1)
        // does nothing.
        if (placeholder > 0)
            ::close(placeholder); // descriptor 0 was taken meanwhile
    }
    CameraBackendRegistry::instance().add(this);
    // A backend created after the library was initialised starts its watcher at once, since the
    // start notification has already gone by.
    if (SdkRuntime::instance().isInitialized())
        libraryStarted();
}

GPhoto2Backend::~GPhoto2Backend()
{
    CameraBackendRegistry::instance().remove(this);
    // Stops the watcher and releases every camera's reference before the backend goes away.
    libraryStopped();
}

QList<std::shared_ptr<CameraDevice>> GPhoto2Backend::attachedDevices() const
{
    std::lock_guard lock(m_mutex);
    QList<std::shared_ptr<CameraDevice>> devices;
    // Cameras already marked gone, but not yet removed by the watcher, are left out.
    for (const auto &camera : m_cameras)
        if (!camera->isGone())
            devices << camera;
    return devices;
}

QList<GPhoto2Backend::Found> GPhoto2Backend::autodetect()
{
    QList<Found> found;
    GPContext *context = gp_context_new();
    CameraList *list = nullptr;
    gp_list_new(&list);
    // Autodetection takes the same driver lock as camera setup; the lock is dropped before the
    // results are read.
    std::unique_lock lock(GPhoto2Camera::driverMutex());
    const bool detected = gp_camera_autodetect(list, context) >= GP_OK;
    lock.unlock();
    if (detected) {
        for (int i = 0; i < gp_list_count(list); ++i) {
            const char *model = nullptr;
            const char *port = nullptr;
            gp_list_get_name(list, i, &model);
            gp_list_get_value(list, i, &port);
            found << Found{QString::fromUtf8(model), QString::fromUtf8(port)};
        }
    }
    gp_list_free(list);
    gp_context_unref(context);
    return found;
}

void GPhoto2Backend::libraryStarted()
{
    std::lock_guard lock(m_mutex);
    // A running watcher is kept, so a second call starts no second thread.
    if (m_watcher.joinable())
        return;
    m_stopping = false;
    m_watcher = std::thread([this] { watch(); });
}

void GPhoto2Backend::libraryStopped()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
    }
    // The join happens outside the lock, because the watcher takes m_mutex itself on every pass.
    if (m_watcher.joinable())
        m_watcher.join();
    QList<std::shared_ptr<GPhoto2Camera>> cameras;
    {
        std::lock_guard lock(m_mutex);
        // The list is emptied only after the join, so no pass can add a camera afterwards.
        cameras.swap(m_cameras);
    }
    for (const auto &camera : cameras)
        cutReference(camera);
}

void GPhoto2Backend::watch()
{
    for (;;) {
        removeGoneCameras();
        lookOnce();
        std::unique_lock lock(m_mutex);
        // The wait ends early when stopping or when a camera reported leaving, so its removal and
        // a fresh look follow at once.
        m_wake.wait_for(lock, std::chrono::milliseconds(TimeSource::realMilliseconds(LookIntervalSeconds)),
                        [this] { return m_stopping || m_cameraWentAway; });
        // The flag is reset under the lock, so a report that arrives during the next pass ends the
        // following wait immediately.
        m_cameraWentAway = false;
        if (m_stopping)
            return;
    }
}

void GPhoto2Backend::removeGoneCameras()
{
    QList<std::shared_ptr<GPhoto2Camera>> gone;
    {
        std::lock_guard lock(m_mutex);
        // Walks backwards so that takeAt does not shift entries still to be visited.
        for (qsizetype i = m_cameras.size() - 1; i >= 0; --i)
            if (m_cameras.at(i)->isGone())
                gone << m_cameras.takeAt(i);
    }
    for (const auto &camera : gone)
        cutReference(camera);
}

void GPhoto2Backend::lookOnce()
{
    QList<Found> candidates;
    if (m_port.startsWith(QLatin1String("ptpip:"))) {
        // A network port is never autodetected, so it is tried directly with the EOS network
        // driver on every pass.
        candidates << Found{NetworkModel, m_port};
    } else {
        candidates = autodetect();
        // With a USB port named, only cameras autodetected at exactly that port are kept.
        if (!m_port.isEmpty())
            candidates.removeIf([this](const Found &found) { return found.port != m_port; });
    }

    QStringList present;
    for (const Found &candidate : candidates) {
        present << candidate.port;
        {
            std::lock_guard lock(m_mutex);
            // Checked for each candidate, so that libraryStopped is not held up by connecting
            // further cameras.
            if (m_stopping)
                return;
            const bool known = std::any_of(m_cameras.cbegin(), m_cameras.cend(),
                                           [&](const auto &camera) { return camera->port() == candidate.port; });
            // A port already in the list is skipped, so each port has at most one camera object.
            if (known)
                continue;
        }
        auto camera = std::make_shared<GPhoto2Camera>(candidate.port, candidate.model, [this] {
            std::lock_guard lock(m_mutex);
            m_cameraWentAway = true;
            m_wake.notify_all();
        });
        // A nonzero error code means the connection failed, and the camera object is dropped.
        if (camera->connect())
            continue; // not there (yet): looked for again next time
        {
            std::lock_guard lock(m_mutex);
            m_cameras << camera;
        }
        // Posted only after the camera is in the list.
        SdkRuntime::instance().postCameraAdded();
    }
    // A USB camera that autodetection no longer lists was unplugged.
    if (m_port.startsWith(QLatin1String("ptpip:")))
        return;
    QList<std::shared_ptr<GPhoto2Camera>> unplugged;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &camera : m_cameras)
            if (!present.contains(camera->port()))
                unplugged << camera;
    }
    // Marking happens outside the lock.
    for (const auto &camera : unplugged)
        camera->markUnplugged();
}
