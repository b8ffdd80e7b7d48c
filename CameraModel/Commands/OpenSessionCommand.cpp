#include "OpenSessionCommand.h"

#include "CameraModel.h"

namespace {
EdsError writeSaveToHost(EdsCameraRef camera)
{
    const EdsUInt32 saveTo = kEdsSaveTo_Host;
    return EdsSetPropertyData(camera, kEdsPropID_SaveTo, 0, sizeof saveTo, &saveTo);
}
} // namespace

bool OpenSessionCommand::execute()
{
    if (isLegacyCamera()) {
        EdsError result = EdsOpenSession(camera());
        if (result == EDS_ERR_OK)
            result = writeSaveToHost(camera());
        if (result == EDS_ERR_OK)
            notifySession([](CameraModel *model) { model->cameraSessionDidOpened(); });
        reportError(result);
        return true;
    }

    bool uiLocked = false;
    const EdsError result = openModernCamera(uiLocked);
    // The UI is unlocked whenever it was locked, also when a later step failed: a camera
    // left locked would ignore its own buttons.
    if (uiLocked)
        EdsSendStatusCommand(camera(), kEdsCameraStatusCommand_UIUnLock, 0);
    // The model leaves its opening state even when opening failed; the error follows.
    notifySession([](CameraModel *model) { model->cameraSessionDidOpened(); });
    reportError(result);
    return true;
}

EdsError OpenSessionCommand::openModernCamera(bool &uiLocked)
{
    EdsError result = EdsOpenSession(camera());
    if (result != EDS_ERR_OK)
        return result;
    result = EdsSendStatusCommand(camera(), kEdsCameraStatusCommand_UILock, 0);
    if (result != EDS_ERR_OK)
        return result;
    uiLocked = true;
    result = writeSaveToHost(camera());
    if (result != EDS_ERR_OK)
        return result;
    EdsCapacity capacity{0x7FFFFFFF, 0x1000, 1};
    return EdsSetCapacity(camera(), capacity);
}
