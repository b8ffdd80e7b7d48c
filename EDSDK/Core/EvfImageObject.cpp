/*
 * Keeps the zoom and zoom position of the latest live-view frame. setFrameData writes them, and
 * they are answered as the properties kEdsPropID_Evf_Zoom and kEdsPropID_Evf_ZoomPosition, each
 * under the same mutex.
 */
#include "EvfImageObject.h"

#include "StreamObject.h"

#include <cstring>

EvfImageObject::EvfImageObject(std::shared_ptr<StreamObject> stream)
    : SdkObject(Kind::EvfImage)
    , m_stream(std::move(stream))
{
}

void EvfImageObject::setFrameData(EdsUInt32 zoom, EdsPoint zoomPosition)
{
    std::lock_guard lock(m_mutex);
    m_hasFrame = true;
    m_zoom = zoom;
    m_zoomPosition = zoomPosition;
}

EdsError EvfImageObject::propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size) const
{
    std::lock_guard lock(m_mutex);
    if (id != kEdsPropID_Evf_Zoom && id != kEdsPropID_Evf_ZoomPosition)
        return EDS_ERR_NOT_SUPPORTED;
    if (!m_hasFrame)
        return EDS_ERR_OBJECT_NOTREADY;
    *type = id == kEdsPropID_Evf_Zoom ? kEdsDataType_UInt32 : kEdsDataType_Point;
    *size = id == kEdsPropID_Evf_Zoom ? sizeof(EdsUInt32) : sizeof(EdsPoint);
    return EDS_ERR_OK;
}

EdsError EvfImageObject::propertyData(EdsPropertyID id, EdsUInt32 size, void *data) const
{
    EdsDataType type;
    EdsUInt32 needed = 0;
    // propertySize takes the lock itself, and std::mutex is not recursive, so it is called before
    // locking; the lock is then taken again for the copy.
    if (const EdsError error = propertySize(id, &type, &needed))
        return error;
    // For example, a buffer smaller than sizeof(EdsPoint) passed for the zoom position gets
    // EDS_ERR_INVALID_LENGTH, and nothing is copied.
    if (size < needed)
        return EDS_ERR_INVALID_LENGTH;
    std::lock_guard lock(m_mutex);
    if (id == kEdsPropID_Evf_Zoom)
        std::memcpy(data, &m_zoom, sizeof m_zoom);
    else
        std::memcpy(data, &m_zoomPosition, sizeof m_zoomPosition);
    return EDS_ERR_OK;
}
