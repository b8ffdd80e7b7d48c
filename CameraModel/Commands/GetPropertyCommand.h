#pragma once

#include "CameraCommand.h"

// Reads one property and sends the model its record {"property", "propertyType", "value"}.
// Retried while the camera is busy; every failure, busy included, is reported.
class GetPropertyCommand : public CameraCommand
{
public:
    GetPropertyCommand(std::shared_ptr<CameraModel> cameraModel, EdsPropertyID propertyID);
    bool execute() override;

    EdsPropertyID propertyID() const { return m_propertyID; }

private:
    EdsError readProperty();

    EdsPropertyID m_propertyID;
};
