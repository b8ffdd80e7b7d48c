/*
 * Counts initialisations, so only the first starts the backends. Only the matching last
 * termination stops them, forgets the camera-added handler, and cuts each attached camera off from
 * its reference. The camera-added callback is copied under the mutex and queued on the
 * EventDispatcher.
 */
#include "SdkRuntime.h"

#include "CameraBackendRegistry.h"
#include "CameraDevice.h"
#include "CameraObject.h"
#include "EventDispatcher.h"
#include "ObjectRegistry.h"

SdkRuntime &SdkRuntime::instance()
{
    // Never destroyed: objects still alive at exit may call in while statics go away.
    static auto *runtime = new SdkRuntime;
    return *runtime;
}

EdsError SdkRuntime::initialize()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_initializations++ > 0)
            return EDS_ERR_OK;
    }
    for (CameraBackend *backend : CameraBackendRegistry::instance().backends())
        backend->libraryStarted();
    return EDS_ERR_OK;
}

EdsError SdkRuntime::terminate()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_initializations == 0)
            return EDS_ERR_INTERNAL_ERROR;
        if (--m_initializations > 0)
            return EDS_ERR_OK;
        m_cameraAdded = nullptr;
        m_cameraAddedContext = nullptr;
    }
    for (CameraBackend *backend : CameraBackendRegistry::instance().backends())
        backend->libraryStopped();
    for (const auto &camera : CameraBackendRegistry::instance().attachedDevices()) {
        // Each attached device gives up its reference. The camera object is disconnected from its
        // body and the device's reference released, so an application still holding the reference
        // sees a null camera.
        const EdsBaseRef ref = camera->unbind();
        if (auto object = ObjectRegistry::instance().find<CameraObject>(ref, SdkObject::Kind::Camera))
            object->disconnect();
        ObjectRegistry::instance().release(ref);
    }
    return EDS_ERR_OK;
}

bool SdkRuntime::isInitialized() const
{
    std::lock_guard lock(m_mutex);
    return m_initializations > 0;
}

void SdkRuntime::setCameraAddedHandler(EdsCameraAddedHandler handler, EdsVoid *context)
{
    std::lock_guard lock(m_mutex);
    m_cameraAdded = handler;
    m_cameraAddedContext = context;
}

void SdkRuntime::postCameraAdded()
{
    std::unique_lock lock(m_mutex);
    if (m_initializations == 0 || !m_cameraAdded)
        return; // nobody listened when the camera arrived
    const EdsCameraAddedHandler handler = m_cameraAdded;
    EdsVoid *context = m_cameraAddedContext;
    lock.unlock();
    EventDispatcher::instance().post([this, handler, context] {
        std::unique_lock lock(m_mutex);
        // This is checked again when the event runs. If the library was terminated, or the handler
        // or context changed since posting, the queued call is dropped.
        const bool stillWanted = m_initializations > 0 && m_cameraAdded == handler && m_cameraAddedContext == context;
        lock.unlock();
        if (stillWanted)
            handler(context);
    });
}
