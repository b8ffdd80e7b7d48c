#pragma once

#include "CameraBackend.h"

#include <QList>
#include <mutex>

// The backends whose bodies the library lists. A backend registers itself and stays registered
// until it unregisters (before it is destroyed). All members are thread-safe.
class CameraBackendRegistry
{
public:
    static CameraBackendRegistry &instance();

    void add(CameraBackend *backend);
    void remove(CameraBackend *backend);
    QList<CameraBackend *> backends() const;
    // The bodies of every backend, in registration order.
    QList<std::shared_ptr<CameraDevice>> attachedDevices() const;
    // The first fault a backend scripted for a call that concerns no camera; EDS_ERR_OK to go on.
    EdsError enterLibraryCall(const QString &function, const QStringList &arguments = {}) const;

private:
    mutable std::mutex m_mutex;
    QList<CameraBackend *> m_backends;
};
