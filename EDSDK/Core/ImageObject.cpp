/*
 * Answers a single property, the picture's focus information. It comes from a source function run
 * at most once under the mutex, and the outcome (the record or an error) is cached for every later
 * call.
 */
#include "ImageObject.h"

#include <cstring>

static_assert(sizeof(EdsFocusInfo) == 4120, "the focus information record is 4120 bytes");

ImageObject::ImageObject(FocusInfoSource source)
    : SdkObject(Kind::Image)
    , m_source(std::move(source))
{
}

EdsError ImageObject::focusInfo(EdsFocusInfo *info)
{
    std::lock_guard lock(m_mutex);
    if (!m_read) {
        // With no source, this call and every later one answer EDS_ERR_MISSING_SUBCOMPONENT.
        m_result = m_source ? m_source(&m_focusInfo) : EDS_ERR_MISSING_SUBCOMPONENT;
        m_source = nullptr;
        m_read = true;
    }
    if (m_result == EDS_ERR_OK && info)
        *info = m_focusInfo;
    return m_result;
}

EdsError ImageObject::propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size)
{
    if (id != kEdsPropID_FocusInfo)
        return EDS_ERR_NOT_SUPPORTED;
    // The size is given only after the focus information has been read successfully, so a failing
    // source reports its error here first.
    if (const EdsError error = focusInfo(nullptr))
        return error;
    *type = kEdsDataType_FocusInfo;
    *size = sizeof(EdsFocusInfo);
    return EDS_ERR_OK;
}

EdsError ImageObject::propertyData(EdsPropertyID id, EdsUInt32 size, void *data)
{
    if (id != kEdsPropID_FocusInfo)
        return EDS_ERR_NOT_SUPPORTED;
    if (size < sizeof(EdsFocusInfo))
        return EDS_ERR_INVALID_LENGTH;
    EdsFocusInfo info;
    if (const EdsError error = focusInfo(&info))
        return error;
    std::memcpy(data, &info, sizeof info);
    return EDS_ERR_OK;
}
