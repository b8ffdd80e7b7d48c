#pragma once

#include "SdkObject.h"

#include <memory>
#include <mutex>

class StreamObject;

// A live-view image: the stream its frames are written into, and the zoom data of the last frame.
class EvfImageObject : public SdkObject
{
public:
    explicit EvfImageObject(std::shared_ptr<StreamObject> stream);

    std::shared_ptr<StreamObject> stream() const { return m_stream; }
    void setFrameData(EdsUInt32 zoom, EdsPoint zoomPosition);
    // EDS_ERR_OBJECT_NOTREADY until a frame arrived.
    EdsError propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size) const;
    EdsError propertyData(EdsPropertyID id, EdsUInt32 size, void *data) const;

private:
    const std::shared_ptr<StreamObject> m_stream;
    mutable std::mutex m_mutex;
    bool m_hasFrame = false;
    EdsUInt32 m_zoom = kEdsEvfZoom_Fit;
    EdsPoint m_zoomPosition{};
};
