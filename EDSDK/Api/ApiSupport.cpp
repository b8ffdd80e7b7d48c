#include "ApiSupport.h"

#include "Core/CameraObject.h"
#include "Core/ObjectRegistry.h"
#include "Simulator/CallScript.h"
#include "Simulator/CameraSimulator.h"
#include "Simulator/SimulatedCamera.h"

namespace ApiSupport {

std::shared_ptr<SimulatedCamera> camera(EdsBaseRef ref, EdsError *error)
{
    const auto object = ObjectRegistry::instance().find<CameraObject>(ref, SdkObject::Kind::Camera);
    if (!object) {
        *error = EDS_ERR_INVALID_HANDLE;
        return nullptr;
    }
    auto camera = object->camera();
    *error = camera ? EDS_ERR_OK : EDS_ERR_COMM_DISCONNECTED;
    return camera;
}

EdsError enter(SimulatedCamera &camera, const QString &function, const QStringList &arguments)
{
    camera.noteActivity();
    return camera.script().enter(function, arguments);
}

EdsError enterLibrary(const QString &function, const QStringList &arguments)
{
    return CameraSimulator::instance().libraryScript().enter(function, arguments);
}

} // namespace ApiSupport
