// Properties of cameras, picture files (focus information) and live-view images (zoom data).
#include "ApiSupport.h"
#include "Core/EvfImageObject.h"
#include "Core/ImageObject.h"
#include "Core/ObjectRegistry.h"
#include "Core/CameraDevice.h"

#include <cstring>

using namespace ApiSupport;

namespace {

// Which kind of object a reference names, for the calls that take any of the three.
struct Target
{
    // On success one of the three pointers is set; a Camera reference whose device is gone sets
    // none and leaves the reason in error.
    std::shared_ptr<CameraDevice> camera;
    std::shared_ptr<ImageObject> image;
    std::shared_ptr<EvfImageObject> evfImage;
    EdsError error = EDS_ERR_OK;
};

// Sorts a reference into camera, picture file or live-view image, or gives the error for an
// unknown or unsupported one.
Target targetOf(EdsBaseRef ref)
{
    Target target;
    const auto object = ObjectRegistry::instance().find(ref);
    if (!object) {
        target.error = EDS_ERR_INVALID_HANDLE;
        return target;
    }
    switch (object->kind()) {
    // Cameras still go through ApiSupport::camera to get the device and the disconnect error.
    case SdkObject::Kind::Camera: target.camera = ApiSupport::camera(ref, &target.error); break;
    // The casts rely on kind() matching the object's class.
    case SdkObject::Kind::Image: target.image = std::static_pointer_cast<ImageObject>(object); break;
    case SdkObject::Kind::EvfImage: target.evfImage = std::static_pointer_cast<EvfImageObject>(object); break;
    // Any other kind, such as a list or a stream, has no properties here.
    default: target.error = EDS_ERR_NOT_SUPPORTED; break;
    }
    return target;
}

} // namespace

extern "C" {

// inParam is ignored; images and frames answer directly, so only camera properties are logged and
// scriptable.
EdsError EdsGetPropertySize(EdsBaseRef inRef, EdsPropertyID inPropertyID, EdsInt32 inParam,
                            EdsDataType *outDataType, EdsUInt32 *outSize)
{
    Q_UNUSED(inParam)
    const Target target = targetOf(inRef);
    // Reference errors come before a null output pointer.
    if (target.error)
        return target.error;
    if (!outDataType || !outSize)
        return EDS_ERR_INVALID_POINTER;
    if (target.image)
        return target.image->propertySize(inPropertyID, outDataType, outSize);
    if (target.evfImage)
        return target.evfImage->propertySize(inPropertyID, outDataType, outSize);
    if (const EdsError scripted = enter(*target.camera, QStringLiteral("EdsGetPropertySize"), {hex(inPropertyID)}))
        return scripted;
    return target.camera->propertySize(inPropertyID, outDataType, outSize);
}

EdsError EdsGetPropertyData(EdsBaseRef inRef, EdsPropertyID inPropertyID, EdsInt32 inParam,
                            EdsUInt32 inPropertySize, EdsVoid *outPropertyData)
{
    Q_UNUSED(inParam)
    const Target target = targetOf(inRef);
    if (target.error)
        return target.error;
    // Only the output pointer is checked here; inPropertySize goes on to the object, which answers
    // for it.
    if (!outPropertyData)
        return EDS_ERR_INVALID_POINTER;
    if (target.image)
        return target.image->propertyData(inPropertyID, inPropertySize, outPropertyData);
    if (target.evfImage)
        return target.evfImage->propertyData(inPropertyID, inPropertySize, outPropertyData);
    if (const EdsError scripted = enter(*target.camera, QStringLiteral("EdsGetPropertyData"), {hex(inPropertyID)}))
        return scripted;
    return target.camera->propertyData(inPropertyID, inPropertySize, outPropertyData);
}

EdsError EdsSetPropertyData(EdsBaseRef inRef, EdsPropertyID inPropertyID, EdsInt32 inParam,
                            EdsUInt32 inPropertySize, const EdsVoid *inPropertyData)
{
    Q_UNUSED(inParam)
    const Target target = targetOf(inRef);
    if (target.error)
        return target.error;
    // Read-only objects are refused before the data pointer is looked at.
    if (!target.camera)
        return EDS_ERR_NOT_SUPPORTED; // pictures and frames are read-only
    if (!inPropertyData)
        return EDS_ERR_INVALID_POINTER;
    QStringList arguments{hex(inPropertyID)};
    // Data of at least an EdsPoint for the zoom position is logged as x and y; other data of at
    // least four bytes as its first EdsInt32; shorter data logs only the property id. Example:
    // four bytes holding 5 log the id in hex and then 5.
    if (inPropertySize >= sizeof(EdsPoint) && inPropertyID == kEdsPropID_Evf_ZoomPosition) {
        EdsPoint point;
        // Copied out because the caller's buffer may not be aligned for EdsPoint or EdsInt32.
        std::memcpy(&point, inPropertyData, sizeof point);
        arguments << dec(point.x) << dec(point.y);
    } else if (inPropertySize >= sizeof(EdsInt32)) {
        EdsInt32 value;
        std::memcpy(&value, inPropertyData, sizeof value);
        arguments << dec(value);
    }
    if (const EdsError scripted = enter(*target.camera, QStringLiteral("EdsSetPropertyData"), arguments))
        return scripted;
    return target.camera->setPropertyData(inPropertyID, inPropertySize, inPropertyData);
}

EdsError EdsGetPropertyDesc(EdsBaseRef inRef, EdsPropertyID inPropertyID, EdsPropertyDesc *outPropertyDesc)
{
    const Target target = targetOf(inRef);
    if (target.error)
        return target.error;
    // Only cameras have property descriptions; pictures and live-view frames are not supported.
    if (!target.camera)
        return EDS_ERR_NOT_SUPPORTED;
    if (!outPropertyDesc)
        return EDS_ERR_INVALID_POINTER;
    if (const EdsError scripted = enter(*target.camera, QStringLiteral("EdsGetPropertyDesc"), {hex(inPropertyID)}))
        return scripted;
    return target.camera->propertyDesc(inPropertyID, outPropertyDesc);
}

} // extern "C"
