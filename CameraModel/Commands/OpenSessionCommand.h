#pragma once

#include "CameraCommand.h"

// Opens the session and makes the camera hand its pictures to the computer.
class OpenSessionCommand : public CameraCommand
{
public:
    using CameraCommand::CameraCommand;
    bool execute() override;

private:
    EdsError openModernCamera(bool &uiLocked);
};
