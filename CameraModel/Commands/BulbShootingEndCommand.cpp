/*
 * Closes a bulb exposure's shutter, then tells the model: on failure the model hears first and the
 * error is reported; on success the model and then the posted notice learn through notifyModel.
 */
#include "BulbShootingEndCommand.h"

#include "CameraModel.h"
#include "NotificationCenter.h"

const QString BulbShootingDidFinishNotificationName = QStringLiteral("BulbShootingDidFinish");

bool BulbShootingEndCommand::execute()
{
    const EdsError result = stopBulbShooting();
    if (result != EDS_ERR_OK) {
        // The model learns of the failure before the error notice asks for the end again.
        notifyModel([](CameraModel *model) { model->handleBulbShootingEndFailure(); });
        reportError(result);
    } else {
        notifyModel([sender = static_cast<const void *>(this)](CameraModel *model) {
            model->handleBulbShootingFinishNotification();
            NotificationCenter::defaultCenter().post(BulbShootingDidFinishNotificationName, sender);
        });
    }
    return true;
}

EdsError BulbShootingEndCommand::stopBulbShooting()
{
    // A legacy body is UI-locked around the close; a failed lock only skips the unlock, and the
    // close still goes ahead.
    const bool locked = isLegacyCamera()
                        && EdsSendStatusCommand(camera(), kEdsCameraStatusCommand_UILock, 0) == EDS_ERR_OK;
    EdsError result = EdsSendCommand(camera(), kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_OFF);
    // Bodies that reject the press as an invalid parameter get the bulb-end command instead.
    if (result == EDS_ERR_INVALID_PARAMETER)
        result = EdsSendCommand(camera(), kEdsCameraCommand_BulbEnd, 0);
    if (locked)
        EdsSendStatusCommand(camera(), kEdsCameraStatusCommand_UIUnLock, 0);
    return result;
}
