/*
 * Releases, when the list is destroyed, the registry reference held on each camera the list was
 * built with.
 */
#include "CameraListObject.h"

#include "ObjectRegistry.h"

CameraListObject::CameraListObject(QList<EdsBaseRef> cameras)
    : SdkObject(Kind::CameraList)
    , m_cameras(std::move(cameras))
{
}

CameraListObject::~CameraListObject()
{
    for (EdsBaseRef camera : m_cameras)
        ObjectRegistry::instance().release(camera);
}
