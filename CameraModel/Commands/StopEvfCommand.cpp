/*
 * Removes the computer from the live-view outputs using the model's last snapshot. A running
 * depth-of-field preview is switched off first, followed by a pause. execute reports the result
 * unless the command was built Quiet.
 */
#include "StopEvfCommand.h"

#include "CameraModel.h"
#include "TimeSource.h"

namespace {
// The camera needs a moment to open the aperture again before the output may change.
constexpr double DepthOfFieldPreviewReleaseSeconds = 0.5;
}

StopEvfCommand::StopEvfCommand(std::shared_ptr<CameraModel> cameraModel, FailureReport report)
    : CameraCommand(std::move(cameraModel))
    , m_report(report)
{
}

bool StopEvfCommand::execute()
{
    const EdsError result = stopEvf();
    if (m_report == ReportsFailure)
        reportError(result);
    return true;
}

EdsError StopEvfCommand::stopEvf()
{
    const CameraModel::LiveViewSnapshot state = cameraModel()->liveViewSnapshot();
    // Live view not sent to the computer gives EDS_ERR_UNIMPLEMENTED, which the reporting form
    // reports.
    if (!(state.evfOutputDevice & kEdsEvfOutputDevice_PC))
        return EDS_ERR_UNIMPLEMENTED;
    if (state.evfDepthOfFieldPreview != 0) {
        EdsUInt32 off = 0;
        if (const EdsError result = EdsSetPropertyData(camera(), kEdsPropID_Evf_DepthOfFieldPreview, 0, sizeof off, &off))
            return result;
        TimeSource::sleep(DepthOfFieldPreviewReleaseSeconds);
    }
    // Only the computer's bit is cleared, so other outputs, such as the camera's screen, keep
    // their state.
    EdsUInt32 device = state.evfOutputDevice & ~EdsUInt32(kEdsEvfOutputDevice_PC);
    return EdsSetPropertyData(camera(), kEdsPropID_Evf_OutputDevice, 0, sizeof device, &device);
}
