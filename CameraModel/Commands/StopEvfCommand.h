#pragma once

#include "CameraCommand.h"

// Takes the computer off the camera's live-view outputs, switching the depth-of-field preview
// off first. A failure is reported, also the stop of a live view that does not run.
class StopEvfCommand : public CameraCommand
{
public:
    using CameraCommand::CameraCommand;
    bool execute() override;
    // The writes alone, for callers on other threads (the movie recorder); 0 on success.
    EdsError stopEvf();
};
