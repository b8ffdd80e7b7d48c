/*
 * Writes one property value through the SDK inside runWithLegacyUILock. The constructor used sets
 * m_type, which picks the member written and its size. A busy camera makes execute return false
 * with no report and no callback, so whenDone runs once, after the first attempt that was not
 * busy, whether that attempt succeeded or failed.
 */
#include "SetPropertyCommand.h"

SetPropertyCommand::SetPropertyCommand(std::shared_ptr<CameraModel> cameraModel, EdsPropertyID propertyID,
                                       EdsUInt32 value)
    : CameraCommand(std::move(cameraModel))
    , m_propertyID(propertyID)
    , m_data(value)
    , m_type(Number)
{
}

SetPropertyCommand::SetPropertyCommand(std::shared_ptr<CameraModel> cameraModel, EdsPropertyID propertyID,
                                       EdsPoint point, std::function<void(CameraModel *)> whenDone)
    : CameraCommand(std::move(cameraModel))
    , m_propertyID(propertyID)
    , m_point(point)
    , m_type(Point)
    , m_whenDone(std::move(whenDone))
{
}

bool SetPropertyCommand::execute()
{
    const EdsError result = runWithLegacyUILock([this] { return write(); });
    if (isBusy(result))
        return false;
    reportError(result);
    if (m_whenDone)
        notifySession(m_whenDone);
    return true;
}

EdsError SetPropertyCommand::write()
{
    switch (m_type) {
    case Point:
        return EdsSetPropertyData(camera(), m_propertyID, 0, sizeof m_point, &m_point);
    case Number:
        return EdsSetPropertyData(camera(), m_propertyID, 0, sizeof m_data, &m_data);
    default:
        // Only reached for a type that no constructor sets; nothing is written.
        return EDS_ERR_OK;
    }
}
