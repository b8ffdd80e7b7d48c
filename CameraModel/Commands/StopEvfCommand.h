#pragma once

#include "CameraCommand.h"

// Takes the computer off the camera's live-view outputs, switching the depth-of-field preview
// off first. A failure is reported, also the stop of a live view that does not run, unless the
// stop was made quiet: the model stops live view itself after a failed fetch that it has
// already reported, and one report is enough.
class StopEvfCommand : public CameraCommand
{
public:
    enum FailureReport { ReportsFailure, Quiet };
    explicit StopEvfCommand(std::shared_ptr<CameraModel> cameraModel, FailureReport report = ReportsFailure);
    bool execute() override;
    // The writes alone, for callers on other threads (the movie recorder); 0 on success.
    EdsError stopEvf();

private:
    FailureReport m_report;
};
