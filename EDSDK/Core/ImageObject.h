#pragma once

#include "SdkObject.h"

#include <functional>
#include <mutex>

// A picture file opened through a stream; it answers the picture's focus information, read on
// first need.
class ImageObject : public SdkObject
{
public:
    using FocusInfoSource = std::function<EdsError(EdsFocusInfo *)>;
    explicit ImageObject(FocusInfoSource source);

    EdsError propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size);
    EdsError propertyData(EdsPropertyID id, EdsUInt32 size, void *data);

private:
    EdsError focusInfo(EdsFocusInfo *info);

    std::mutex m_mutex;
    FocusInfoSource m_source;
    bool m_read = false;
    EdsError m_result = EDS_ERR_OK;
    EdsFocusInfo m_focusInfo{};
};
