// Lifetime, reference counting, discovery and event dispatch.
#include "ApiSupport.h"
#include "Core/CameraBackendRegistry.h"
#include "Core/CameraDevice.h"
#include "Core/CameraListObject.h"
#include "Core/CameraObject.h"
#include "Core/EventDispatcher.h"
#include "Core/ObjectRegistry.h"
#include "Core/SdkRuntime.h"

using namespace ApiSupport;

extern "C" {

EdsError EdsInitializeSDK(void)
{
    // The scripted answer comes before the runtime, so a test can make initialisation fail without
    // touching it.
    if (const EdsError scripted = enterLibrary(QStringLiteral("EdsInitializeSDK")))
        return scripted;
    return SdkRuntime::instance().initialize();
}

EdsError EdsTerminateSDK(void)
{
    if (const EdsError scripted = enterLibrary(QStringLiteral("EdsTerminateSDK")))
        return scripted;
    return SdkRuntime::instance().terminate();
}

EdsUInt32 EdsRetain(EdsBaseRef inRef)
{
    // Reference counting is neither logged nor scriptable; the registry's count is returned as it
    // is.
    return ObjectRegistry::instance().retain(inRef);
}

EdsUInt32 EdsRelease(EdsBaseRef inRef)
{
    return ObjectRegistry::instance().release(inRef);
}

EdsError EdsSetCameraAddedHandler(EdsCameraAddedHandler inCameraAddedHandler, EdsVoid *inContext)
{
    // Checked before the script, so an uninitialised library fails whatever was scripted.
    if (!SdkRuntime::instance().isInitialized())
        return EDS_ERR_INTERNAL_ERROR;
    if (const EdsError scripted = enterLibrary(QStringLiteral("EdsSetCameraAddedHandler")))
        return scripted;
    SdkRuntime::instance().setCameraAddedHandler(inCameraAddedHandler, inContext);
    return EDS_ERR_OK;
}

EdsError EdsGetEvent(void)
{
    // Returns EDS_ERR_OK whatever the dispatch does.
    EventDispatcher::instance().dispatchPending();
    return EDS_ERR_OK;
}

EdsError EdsGetCameraList(EdsCameraListRef *outCameraListRef)
{
    if (!outCameraListRef)
        return EDS_ERR_INVALID_POINTER;
    *outCameraListRef = nullptr;
    if (!SdkRuntime::instance().isInitialized())
        return EDS_ERR_INTERNAL_ERROR;
    if (const EdsError scripted = enterLibrary(QStringLiteral("EdsGetCameraList")))
        return scripted;
    // A camera keeps its reference while the library stays initialised, so that the same
    // camera is the same reference in every list.
    QList<EdsBaseRef> references;
    // Devices whose retainReference gives null are left out, so the list can hold fewer cameras
    // than are attached; the list keeps the references taken at this moment.
    for (const auto &camera : CameraBackendRegistry::instance().attachedDevices())
        if (const EdsBaseRef ref = camera->retainReference())
            references << ref;
    *outCameraListRef = ObjectRegistry::instance().add(std::make_shared<CameraListObject>(references));
    return EDS_ERR_OK;
}

EdsError EdsGetChildCount(EdsBaseRef inRef, EdsUInt32 *outCount)
{
    const auto list = ObjectRegistry::instance().find<CameraListObject>(inRef, SdkObject::Kind::CameraList);
    if (!list)
        return ObjectRegistry::instance().find(inRef) ? EDS_ERR_NOT_SUPPORTED : EDS_ERR_INVALID_HANDLE;
    if (!outCount)
        return EDS_ERR_INVALID_POINTER;
    if (const EdsError scripted = enterLibrary(QStringLiteral("EdsGetChildCount")))
        return scripted;
    *outCount = EdsUInt32(list->cameras().size());
    return EDS_ERR_OK;
}

EdsError EdsGetChildAtIndex(EdsBaseRef inRef, EdsInt32 inIndex, EdsBaseRef *outRef)
{
    const auto list = ObjectRegistry::instance().find<CameraListObject>(inRef, SdkObject::Kind::CameraList);
    if (!list)
        return ObjectRegistry::instance().find(inRef) ? EDS_ERR_NOT_SUPPORTED : EDS_ERR_INVALID_HANDLE;
    if (!outRef)
        return EDS_ERR_INVALID_POINTER;
    *outRef = nullptr;
    if (const EdsError scripted = enterLibrary(QStringLiteral("EdsGetChildAtIndex"), {dec(inIndex)}))
        return scripted;
    // The index is checked after the script, so a scripted answer wins even for a bad index;
    // example: with two cameras, index 2 gives EDS_ERR_INVALID_INDEX.
    if (inIndex < 0 || inIndex >= list->cameras().size())
        return EDS_ERR_INVALID_INDEX;
    const EdsBaseRef camera = list->cameras().at(inIndex);
    // The caller gets its own retain on the camera; a count of 0xFFFFFFFF is taken as failure, and
    // the output stays null.
    if (ObjectRegistry::instance().retain(camera) == 0xFFFFFFFF)
        return EDS_ERR_INVALID_HANDLE;
    *outRef = camera;
    return EDS_ERR_OK;
}

} // extern "C"
