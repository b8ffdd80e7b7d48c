/*
 * Keeps the registered backends in registration order behind a mutex. The combined queries copy
 * that list first and then ask each backend without the lock, so a backend may register or
 * unregister meanwhile.
 */
#include "CameraBackendRegistry.h"

#include "CameraDevice.h"

CameraBackendRegistry &CameraBackendRegistry::instance()
{
    // Never destroyed: backends that are statics unregister at exit.
    static auto *registry = new CameraBackendRegistry;
    return *registry;
}

void CameraBackendRegistry::add(CameraBackend *backend)
{
    std::lock_guard lock(m_mutex);
    if (!m_backends.contains(backend))
        m_backends.append(backend);
}

void CameraBackendRegistry::remove(CameraBackend *backend)
{
    std::lock_guard lock(m_mutex);
    m_backends.removeAll(backend);
}

QList<CameraBackend *> CameraBackendRegistry::backends() const
{
    std::lock_guard lock(m_mutex);
    return m_backends;
}

QList<std::shared_ptr<CameraDevice>> CameraBackendRegistry::attachedDevices() const
{
    QList<std::shared_ptr<CameraDevice>> devices;
    for (CameraBackend *backend : backends())
        devices += backend->attachedDevices();
    return devices;
}

EdsError CameraBackendRegistry::enterLibraryCall(const QString &function, const QStringList &arguments) const
{
    // The first backend in registration order that answers a fault stops the loop; later backends
    // are not asked about the call.
    for (CameraBackend *backend : backends())
        if (const EdsError error = backend->enterLibraryCall(function, arguments))
            return error;
    return EDS_ERR_OK;
}
