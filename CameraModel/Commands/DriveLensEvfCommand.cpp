/*
 * Sends one live-view lens drive step and reports any SDK failure. It returns true even on
 * failure, so it is not run again.
 */
#include "DriveLensEvfCommand.h"

DriveLensEvfCommand::DriveLensEvfCommand(std::shared_ptr<CameraModel> cameraModel, EdsInt32 evfDirection)
    : CameraCommand(std::move(cameraModel))
    , m_evfDirection(evfDirection)
{
}

bool DriveLensEvfCommand::execute()
{
    reportError(EdsSendCommand(camera(), kEdsCameraCommand_DriveLensEvf, m_evfDirection));
    return true;
}
