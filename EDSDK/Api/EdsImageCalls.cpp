// Picture files (focus information) and live-view images.
#include "ApiSupport.h"
#include "Core/EvfImageObject.h"
#include "Core/ObjectRegistry.h"
#include "Core/StreamObject.h"
#include "Simulator/SimulatedCamera.h"

using namespace ApiSupport;

extern "C" {

EdsError EdsCreateImageRef(EdsStreamRef inStreamRef, EdsImageRef *outImageRef)
{
    Q_UNUSED(inStreamRef)
    Q_UNUSED(outImageRef)
    return EDS_ERR_UNIMPLEMENTED;
}

EdsError EdsCreateEvfImageRef(EdsStreamRef inStreamRef, EdsEvfImageRef *outEvfImageRef)
{
    const auto stream = ObjectRegistry::instance().find<StreamObject>(inStreamRef, SdkObject::Kind::Stream);
    if (!stream)
        return EDS_ERR_INVALID_HANDLE;
    if (!outEvfImageRef)
        return EDS_ERR_INVALID_POINTER;
    *outEvfImageRef = ObjectRegistry::instance().add(std::make_shared<EvfImageObject>(stream));
    return EDS_ERR_OK;
}

EdsError EdsDownloadEvfImage(EdsCameraRef inCameraRef, EdsEvfImageRef inEvfImageRef)
{
    Q_UNUSED(inCameraRef)
    Q_UNUSED(inEvfImageRef)
    return EDS_ERR_UNIMPLEMENTED;
}

} // extern "C"
