// Calls that go to a camera: identity, session, event handlers and commands.
#include "ApiSupport.h"
#include "Core/CameraObject.h"
#include "Core/ObjectRegistry.h"
#include "Core/CameraDevice.h"

using namespace ApiSupport;

// Declares cameraError and camera in the caller's scope, so it can be used once per function and
// camera is usable after it; returns the resolution error when the reference does not give a live
// device.
#define KORVELLE_CAMERA_OR_RETURN(ref)                                                            \
    EdsError cameraError = EDS_ERR_OK;                                                            \
    const auto camera = ApiSupport::camera(ref, &cameraError);                                    \
    if (!camera)                                                                                  \
        return cameraError;

extern "C" {

EdsError EdsGetDeviceInfo(EdsCameraRef inCameraRef, EdsDeviceInfo *outDeviceInfo)
{
    // An unknown or dead reference is reported before a null output pointer.
    KORVELLE_CAMERA_OR_RETURN(inCameraRef)
    if (!outDeviceInfo)
        return EDS_ERR_INVALID_POINTER;
    // A non-zero scripted answer is returned instead of running the call; it is asked only after
    // the arguments passed their checks.
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsGetDeviceInfo")))
        return scripted;
    return camera->deviceInfo(outDeviceInfo);
}

EdsError EdsOpenSession(EdsCameraRef inCameraRef)
{
    KORVELLE_CAMERA_OR_RETURN(inCameraRef)
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsOpenSession")))
        return scripted;
    return camera->openSession();
}

EdsError EdsCloseSession(EdsCameraRef inCameraRef)
{
    EdsError cameraError = EDS_ERR_OK;
    const auto camera = ApiSupport::camera(inCameraRef, &cameraError);
    // Only a camera that is gone counts as closed; an unknown reference is still an error.
    if (cameraError == EDS_ERR_COMM_DISCONNECTED)
        return EDS_ERR_OK; // the camera went away: its session is over already
    if (!camera)
        return cameraError;
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsCloseSession")))
        return scripted;
    return camera->closeSession();
}

// The three capacity fields are logged in decimal before the device sees them.
EdsError EdsSetCapacity(EdsCameraRef inCameraRef, EdsCapacity inCapacity)
{
    KORVELLE_CAMERA_OR_RETURN(inCameraRef)
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsSetCapacity"),
                                        {dec(inCapacity.numberOfFreeClusters), dec(inCapacity.bytesPerSector),
                                         dec(inCapacity.reset)}))
        return scripted;
    return camera->setCapacity(inCapacity);
}

EdsError EdsSetObjectEventHandler(EdsCameraRef inCameraRef, EdsObjectEvent inEvent,
                                  EdsObjectEventHandler inObjectEventHandler, EdsVoid *inContext)
{
    // Handlers are stored on the camera object, not on the device, so it is looked up apart; the
    // macro returns on the same failed lookup, so the object is not null where it is used.
    const auto object = ObjectRegistry::instance().find<CameraObject>(inCameraRef, SdkObject::Kind::Camera);
    KORVELLE_CAMERA_OR_RETURN(inCameraRef)
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsSetObjectEventHandler"), {hex(inEvent)}))
        return scripted;
    // Stored only when no scripted answer intervened, so a scripted failure leaves the previous
    // handler in place.
    object->setObjectHandler(inEvent, inObjectEventHandler, inContext);
    return EDS_ERR_OK;
}

EdsError EdsSetPropertyEventHandler(EdsCameraRef inCameraRef, EdsPropertyEvent inEvent,
                                    EdsPropertyEventHandler inPropertyEventHandler, EdsVoid *inContext)
{
    const auto object = ObjectRegistry::instance().find<CameraObject>(inCameraRef, SdkObject::Kind::Camera);
    KORVELLE_CAMERA_OR_RETURN(inCameraRef)
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsSetPropertyEventHandler"), {hex(inEvent)}))
        return scripted;
    object->setPropertyHandler(inEvent, inPropertyEventHandler, inContext);
    return EDS_ERR_OK;
}

EdsError EdsSetCameraStateEventHandler(EdsCameraRef inCameraRef, EdsStateEvent inEvent,
                                       EdsStateEventHandler inStateEventHandler, EdsVoid *inContext)
{
    const auto object = ObjectRegistry::instance().find<CameraObject>(inCameraRef, SdkObject::Kind::Camera);
    KORVELLE_CAMERA_OR_RETURN(inCameraRef)
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsSetCameraStateEventHandler"), {hex(inEvent)}))
        return scripted;
    // A disconnected camera gets no handler: the macro has already returned its error.
    object->setStateHandler(inEvent, inStateEventHandler, inContext);
    return EDS_ERR_OK;
}

EdsError EdsSendCommand(EdsCameraRef inCameraRef, EdsCameraCommand inCommand, EdsInt32 inParam)
{
    KORVELLE_CAMERA_OR_RETURN(inCameraRef)
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsSendCommand"), {dec(inCommand), dec(inParam)}))
        return scripted;
    // Command and parameter are both logged in decimal.
    return camera->sendCommand(inCommand, inParam);
}

EdsError EdsSendStatusCommand(EdsCameraRef inCameraRef, EdsCameraStatusCommand inStatusCommand, EdsInt32 inParam)
{
    // The parameter is neither logged nor passed on; only the status command reaches the device.
    Q_UNUSED(inParam)
    KORVELLE_CAMERA_OR_RETURN(inCameraRef)
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsSendStatusCommand"), {dec(inStatusCommand)}))
        return scripted;
    return camera->sendStatusCommand(inStatusCommand);
}

} // extern "C"
