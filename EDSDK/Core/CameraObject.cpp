/*
 * Links a camera reference to its body and to the application's three event handlers, all guarded
 * by one mutex. Each static post function queues a closure on the EventDispatcher. When the
 * closure runs, it looks the camera up again by reference, so an event for a released camera, or
 * one that arrives after termination, is dropped. The closure copies the registration under the
 * lock and calls the handler after unlocking, so a handler may re-register or call the library
 * again.
 */
#include "CameraObject.h"

#include "EventDispatcher.h"
#include "ObjectRegistry.h"
#include "SdkRuntime.h"
#include "CameraDevice.h"

CameraObject::CameraObject(std::shared_ptr<CameraDevice> camera)
    : SdkObject(Kind::Camera)
    , m_camera(std::move(camera))
{
}

std::shared_ptr<CameraDevice> CameraObject::camera() const
{
    std::lock_guard lock(m_mutex);
    return m_camera;
}

void CameraObject::disconnect()
{
    // The body is moved into a local declared before the lock, so if this was its last owner, it
    // is destroyed after the mutex is unlocked.
    std::shared_ptr<CameraDevice> last;
    std::lock_guard lock(m_mutex);
    last = std::move(m_camera);
}

void CameraObject::setObjectHandler(EdsObjectEvent event, EdsObjectEventHandler handler, EdsVoid *context)
{
    std::lock_guard lock(m_mutex);
    m_objectHandler = {event, handler, context};
}

void CameraObject::setPropertyHandler(EdsPropertyEvent event, EdsPropertyEventHandler handler, EdsVoid *context)
{
    std::lock_guard lock(m_mutex);
    m_propertyHandler = {event, handler, context};
}

void CameraObject::setStateHandler(EdsStateEvent event, EdsStateEventHandler handler, EdsVoid *context)
{
    std::lock_guard lock(m_mutex);
    m_stateHandler = {event, handler, context};
}

// A terminated library calls nobody back.
std::shared_ptr<CameraObject> CameraObject::deliverableCamera(EdsBaseRef cameraRef)
{
    if (!SdkRuntime::instance().isInitialized())
        return nullptr;
    return ObjectRegistry::instance().find<CameraObject>(cameraRef, Kind::Camera);
}

void CameraObject::postPropertyEvent(EdsBaseRef cameraRef, EdsPropertyEvent event, EdsPropertyID id, EdsUInt32 parameter)
{
    EventDispatcher::instance().post([=] {
        const auto camera = deliverableCamera(cameraRef);
        if (!camera)
            return;
        std::unique_lock lock(camera->m_mutex);
        const auto registration = camera->m_propertyHandler;
        lock.unlock();
        // A handler registered for kEdsPropertyEvent_All gets every property event. Otherwise it
        // gets only the event it was registered for, and nothing is called while the handler is
        // null.
        if (registration.accepts(event, kEdsPropertyEvent_All))
            registration.handler(event, id, parameter, registration.context);
    });
}

void CameraObject::postStateEvent(EdsBaseRef cameraRef, EdsStateEvent event, EdsUInt32 parameter)
{
    EventDispatcher::instance().post([=] {
        const auto camera = deliverableCamera(cameraRef);
        if (!camera)
            return;
        std::unique_lock lock(camera->m_mutex);
        const auto registration = camera->m_stateHandler;
        lock.unlock();
        if (registration.accepts(event, kEdsStateEvent_All))
            registration.handler(event, parameter, registration.context);
    });
}

void CameraObject::postObjectEvent(EdsBaseRef cameraRef, EdsObjectEvent event, std::shared_ptr<SdkObject> item)
{
    EventDispatcher::instance().post([=] {
        const auto camera = deliverableCamera(cameraRef);
        if (!camera)
            return;
        std::unique_lock lock(camera->m_mutex);
        const auto registration = camera->m_objectHandler;
        lock.unlock();
        if (!registration.accepts(event, kEdsObjectEvent_All))
            return;
        // The item is registered only after the handler has accepted the event, so a dropped event
        // leaves no reference behind. A null item reaches the handler as a null reference.
        const EdsBaseRef itemRef = item ? ObjectRegistry::instance().add(item) : nullptr;
        registration.handler(event, itemRef, registration.context);
    });
}
