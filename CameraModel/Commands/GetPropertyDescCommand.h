#pragma once

#include "CameraCommand.h"

// Reads the values a property allows and sends the model {"property", "valuesArray"}.
// Same lock, retry and report rules as GetPropertyCommand.
class GetPropertyDescCommand : public CameraCommand
{
public:
    GetPropertyDescCommand(std::shared_ptr<CameraModel> cameraModel, EdsPropertyID propertyID);
    bool execute() override;

    EdsPropertyID propertyID() const { return m_propertyID; }

private:
    EdsError readDescription();

    EdsPropertyID m_propertyID;
};
