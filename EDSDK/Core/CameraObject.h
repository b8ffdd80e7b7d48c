#pragma once

#include "SdkObject.h"

#include <memory>
#include <mutex>

class CameraDevice;

// The library's reference to one camera: the body behind it (gone once the camera is switched
// off or the library terminated) and the application's event handlers.
class CameraObject : public SdkObject
{
public:
    explicit CameraObject(std::shared_ptr<CameraDevice> camera);

    // Null once the camera is disconnected.
    std::shared_ptr<CameraDevice> camera() const;
    void disconnect();

    void setObjectHandler(EdsObjectEvent event, EdsObjectEventHandler handler, EdsVoid *context);
    void setPropertyHandler(EdsPropertyEvent event, EdsPropertyEventHandler handler, EdsVoid *context);
    void setStateHandler(EdsStateEvent event, EdsStateEventHandler handler, EdsVoid *context);

    // Queue an event for the main thread; the handler in place when it is delivered gets it.
    static void postPropertyEvent(EdsBaseRef cameraRef, EdsPropertyEvent event, EdsPropertyID id, EdsUInt32 parameter);
    static void postStateEvent(EdsBaseRef cameraRef, EdsStateEvent event, EdsUInt32 parameter);
    // The item is registered when it is delivered and belongs to the handler from then on.
    static void postObjectEvent(EdsBaseRef cameraRef, EdsObjectEvent event, std::shared_ptr<SdkObject> item);

private:
    static std::shared_ptr<CameraObject> deliverableCamera(EdsBaseRef cameraRef);

    template<class Handler>
    struct Registration
    {
        EdsUInt32 event = 0;
        Handler handler = nullptr;
        EdsVoid *context = nullptr;
        bool accepts(EdsUInt32 e, EdsUInt32 all) const { return handler && (event == all || event == e); }
    };

    mutable std::mutex m_mutex;
    std::shared_ptr<CameraDevice> m_camera;
    Registration<EdsObjectEventHandler> m_objectHandler;
    Registration<EdsPropertyEventHandler> m_propertyHandler;
    Registration<EdsStateEventHandler> m_stateHandler;
};
