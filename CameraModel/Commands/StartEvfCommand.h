#pragma once

#include "CameraCommand.h"

// Switches the camera's live view to the computer: enables live view in the camera's menu when
// it is off there, then adds the computer to the live-view outputs. A failure is reported.
class StartEvfCommand : public CameraCommand
{
public:
    using CameraCommand::CameraCommand;
    bool execute() override;
    // The writes alone, for callers on other threads (the movie recorder); 0 on success.
    EdsError startEvf();
};
