/*
 * Turns live view on in the camera when the model's snapshot shows it off, then adds the computer
 * to the output devices; a failed enable returns before the output write.
 */
#include "StartEvfCommand.h"

#include "CameraModel.h"

bool StartEvfCommand::execute()
{
    reportError(startEvf());
    return true;
}

EdsError StartEvfCommand::startEvf()
{
    const CameraModel::LiveViewSnapshot state = cameraModel()->liveViewSnapshot();
    if (state.evfMode == 0) {
        EdsUInt32 enabled = 1;
        if (const EdsError result = EdsSetPropertyData(camera(), kEdsPropID_Evf_Mode, 0, sizeof enabled, &enabled))
            return result;
    }
    // The camera's own screen keeps showing live view when it did.
    EdsUInt32 device = state.evfOutputDevice | kEdsEvfOutputDevice_PC;
    return EdsSetPropertyData(camera(), kEdsPropID_Evf_OutputDevice, 0, sizeof device, &device);
}
