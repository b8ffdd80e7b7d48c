#pragma once

#include "CameraCommand.h"

// Writes one property: a 32-bit number or a point. Retried while the camera is busy,
// without a report; other failures are reported. `whenDone`, when given, runs on the main
// thread once the write has succeeded or failed (not when its session ended first).
class SetPropertyCommand : public CameraCommand
{
public:
    enum Type { Number = 0, Point = 1 };

    SetPropertyCommand(std::shared_ptr<CameraModel> cameraModel, EdsPropertyID propertyID, EdsUInt32 value);
    SetPropertyCommand(std::shared_ptr<CameraModel> cameraModel, EdsPropertyID propertyID, EdsPoint point,
                       std::function<void(CameraModel *)> whenDone = {});
    bool execute() override;

    EdsPropertyID propertyID() const { return m_propertyID; }
    EdsUInt32 data() const { return m_data; }
    EdsPoint point() const { return m_point; }
    qint32 type() const { return m_type; }

private:
    EdsError write();

    EdsPropertyID m_propertyID;
    EdsUInt32 m_data = 0;
    EdsPoint m_point{0, 0};
    qint32 m_type = Number;
    std::function<void(CameraModel *)> m_whenDone;
};
