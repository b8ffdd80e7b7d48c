#pragma once

#include "CameraCommand.h"

// Keeps the camera from switching itself off while a sequence runs.
class ExtendShutdownTimerCommand : public CameraCommand
{
public:
    using CameraCommand::CameraCommand;
    bool execute() override;
};
