#pragma once

#include "CameraCommand.h"

// One focus step of the lens in live view (a kEdsEvfDriveLens_* value). A failure is reported.
class DriveLensEvfCommand : public CameraCommand
{
public:
    DriveLensEvfCommand(std::shared_ptr<CameraModel> cameraModel, EdsInt32 evfDirection);
    bool execute() override;
    EdsInt32 evfDirection() const { return m_evfDirection; }

private:
    EdsInt32 m_evfDirection;
};
