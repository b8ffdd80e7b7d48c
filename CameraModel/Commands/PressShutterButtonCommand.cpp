/*
 * Sends one shutter press from the calling thread inside a camera UI lock, then releases it, and
 * falls back to the take-picture command when the camera rejects the press parameter. After a shot
 * is released it posts the capture-start notice on the main thread and waits for its observers.
 * They can then compare the model's offered-picture count with the one saved before the press,
 * through pictureOfferedSincePress.
 */
#include "PressShutterButtonCommand.h"

#include "CameraModel.h"
#include "MainThread.h"
#include "NotificationCenter.h"

const QString ImageCaptureDidStartNotificationName = QStringLiteral("ImageCaptureDidStartNotification");

PressShutterButtonCommand::PressShutterButtonCommand(std::shared_ptr<CameraModel> cameraModel, bool isHalfPressed,
                                                     bool isAutoFocus)
    : CameraCommand(std::move(cameraModel))
    , m_isHalfPressed(isHalfPressed)
    , m_isAutoFocus(isAutoFocus)
{
}

EdsInt32 PressShutterButtonCommand::pressParameter(bool isHalfPressed, bool isAutoFocus)
{
    // With autofocus these are the plain halfway and complete parameters; without it, their NonAF
    // forms.
    if (isAutoFocus)
        return isHalfPressed ? kEdsCameraCommand_ShutterButton_Halfway : kEdsCameraCommand_ShutterButton_Completely;
    return isHalfPressed ? kEdsCameraCommand_ShutterButton_Halfway_NonAF
                         : kEdsCameraCommand_ShutterButton_Completely_NonAF;
}

bool PressShutterButtonCommand::pictureOfferedSincePress() const
{
    return cameraModel()->picturesOffered() > m_picturesOfferedBefore;
}

bool PressShutterButtonCommand::execute()
{
    reportError(pressShutterButton());
    return true;
}

EdsError PressShutterButtonCommand::pressShutterButton()
{
    // If the lock fails, nothing is sent and no unlock follows.
    EdsError result = EdsSendStatusCommand(camera(), kEdsCameraStatusCommand_UILock, 0);
    if (result != EDS_ERR_OK)
        return result;
    // Saved before the press, so any file the camera offers after it counts for
    // pictureOfferedSincePress.
    m_picturesOfferedBefore = cameraModel()->picturesOffered();

    result = EdsSendCommand(camera(), kEdsCameraCommand_PressShutterButton, pressParameter(m_isHalfPressed, m_isAutoFocus));
    bool secondCallMade = false;
    if (result == EDS_ERR_OK) {
        result = EdsSendCommand(camera(), kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_OFF);
        secondCallMade = true;
    } else if (result == EDS_ERR_INVALID_PARAMETER) {
        // Taken only when the press parameter is rejected; any other error from the press ends the
        // attempt with no release and no notice.
        result = EdsSendCommand(camera(), kEdsCameraCommand_TakePicture, 0);
        secondCallMade = true;
    }
    if (secondCallMade && result == EDS_ERR_OK) {
        qInfo("Shutter released");
        // Waits until the observers have run, so the model knows a picture is coming before
        // the camera can offer it.
        const Notification notice{ImageCaptureDidStartNotificationName, this, {}};
        MainThread::sync([notice] { NotificationCenter::defaultCenter().post(notice); }, m_giveUpMark);
    }

    // Sent whenever the lock succeeded. Its result does not change the returned code, which comes
    // from the release or take-picture call.
    EdsSendStatusCommand(camera(), kEdsCameraStatusCommand_UIUnLock, 0);
    return result;
}
