/*
 * Ties a body to its counted library reference. The CameraObject is made on the first retain and
 * kept until unbind, so every list hands out the same handle; markGone stops new retains.
 */
#include "CameraDevice.h"

#include "CameraObject.h"
#include "ObjectRegistry.h"

CameraDevice::~CameraDevice() = default;

EdsBaseRef CameraDevice::retainReference()
{
    std::lock_guard lock(m_referenceMutex);
    if (m_gone)
        return nullptr;
    // Each call adds one retain, including the first, on top of the registry's own count.
    if (!m_reference)
        m_reference = ObjectRegistry::instance().add(std::make_shared<CameraObject>(shared_from_this()));
    ObjectRegistry::instance().retain(m_reference);
    return m_reference;
}

EdsBaseRef CameraDevice::boundReference() const
{
    std::lock_guard lock(m_referenceMutex);
    return m_reference;
}

EdsBaseRef CameraDevice::unbind()
{
    EdsBaseRef reference = nullptr;
    {
        std::lock_guard lock(m_referenceMutex);
        // The hook below runs after the lock is released, so it may call boundReference without
        // deadlock.
        reference = std::exchange(m_reference, nullptr);
    }
    sessionEndedByUnbind();
    return reference;
}

void CameraDevice::markGone()
{
    std::lock_guard lock(m_referenceMutex);
    // Leaves m_reference bound, so events can still be posted until unbind.
    m_gone = true;
}

EdsError CameraDevice::enterCall(const QString &, const QStringList &)
{
    return EDS_ERR_OK;
}
