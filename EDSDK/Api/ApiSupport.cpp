/*
 * Common steps for the C entry points: resolving a camera reference to its device through the
 * object registry, and handing call logging and scripted answers to the device or to the backend
 * registry.
 */
#include "ApiSupport.h"

#include "Core/CameraBackendRegistry.h"
#include "Core/CameraDevice.h"
#include "Core/CameraObject.h"
#include "Core/ObjectRegistry.h"

namespace ApiSupport {

std::shared_ptr<CameraDevice> camera(EdsBaseRef ref, EdsError *error)
{
    // A reference to an object of another kind is treated like an unknown one.
    const auto object = ObjectRegistry::instance().find<CameraObject>(ref, SdkObject::Kind::Camera);
    if (!object) {
        *error = EDS_ERR_INVALID_HANDLE;
        return nullptr;
    }
    auto camera = object->camera();
    *error = camera ? EDS_ERR_OK : EDS_ERR_COMM_DISCONNECTED;
    return camera;
}

EdsError enter(CameraDevice &camera, const QString &function, const QStringList &arguments)
{
    return camera.enterCall(function, arguments);
}

EdsError enterLibrary(const QString &function, const QStringList &arguments)
{
    return CameraBackendRegistry::instance().enterLibraryCall(function, arguments);
}

} // namespace ApiSupport
