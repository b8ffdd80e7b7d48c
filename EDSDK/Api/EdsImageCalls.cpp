// Picture files (focus information) and live-view images.
#include "ApiSupport.h"
#include "Core/EvfImageObject.h"
#include "Core/ImageObject.h"
#include "Core/ObjectRegistry.h"
#include "Core/StreamObject.h"
#include "Simulator/Imaging/FocusInfoReader.h"
#include "Core/CameraDevice.h"

using namespace ApiSupport;

extern "C" {

// Needs no camera and answers no script: the image object only receives a source that reads focus
// information when first asked.
EdsError EdsCreateImageRef(EdsStreamRef inStreamRef, EdsImageRef *outImageRef)
{
    const auto stream = ObjectRegistry::instance().find<StreamObject>(inStreamRef, SdkObject::Kind::Stream);
    if (!stream)
        return EDS_ERR_INVALID_HANDLE;
    if (!outImageRef)
        return EDS_ERR_INVALID_POINTER;
    // The picture is read when its focus information is first asked for.
    ImageObject::FocusInfoSource source;
    // A stream backed by a file gives a source that captures only the path and reads the file
    // itself.
    if (const QString path = stream->path(); !path.isEmpty()) {
        source = [path](EdsFocusInfo *info) { return FocusInfoReader::read(path, info); };
    } else {
        // A stream without a path is captured as a shared pointer, which keeps it alive as long as
        // the image object; a readAll failure becomes the source's result.
        source = [stream](EdsFocusInfo *info) {
            QByteArray bytes;
            if (const EdsError error = stream->readAll(&bytes))
                return error;
            return FocusInfoReader::read(bytes, info);
        };
    }
    *outImageRef = ObjectRegistry::instance().add(std::make_shared<ImageObject>(std::move(source)));
    return EDS_ERR_OK;
}

// The live-view image keeps the stream it was made from; nothing is read here.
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
    EdsError error = EDS_ERR_OK;
    const auto camera = ApiSupport::camera(inCameraRef, &error);
    // The camera reference is checked before the image reference, so a bad camera reports first;
    // the scripted answer comes after both checks.
    if (!camera)
        return error;
    const auto image = ObjectRegistry::instance().find<EvfImageObject>(inEvfImageRef, SdkObject::Kind::EvfImage);
    if (!image)
        return EDS_ERR_INVALID_HANDLE;
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsDownloadEvfImage")))
        return scripted;
    return camera->downloadEvfImage(*image);
}

} // extern "C"
