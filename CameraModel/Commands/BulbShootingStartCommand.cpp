#include "BulbShootingStartCommand.h"

#include "CameraModel.h"
#include "NotificationCenter.h"

const QString BulbShootingDidStartNotificationName = QStringLiteral("BulbShootingDidStart");

BulbShootingStartCommand::BulbShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, bool isAutoFocus)
    : CameraCommand(std::move(cameraModel))
    , m_isAutoFocus(isAutoFocus)
{
}

bool BulbShootingStartCommand::execute()
{
    const EdsError result = startBulbCapture();
    if (result != EDS_ERR_OK) {
        notifyModel([](CameraModel *model) { model->handleBulbShootingStartFailure(); });
        reportError(result);
    } else {
        // The model's own state first, then everyone else; the sender only names the command,
        // which may be gone by then.
        notifyModel([sender = static_cast<const void *>(this)](CameraModel *model) {
            model->handleBulbShootingStartNotification();
            NotificationCenter::defaultCenter().post(BulbShootingDidStartNotificationName, sender);
        });
    }
    return true;
}

EdsError BulbShootingStartCommand::startBulbCapture()
{
    return runWithLegacyUILock([this] {
        const EdsError result = EdsSendCommand(camera(), kEdsCameraCommand_PressShutterButton,
                                               m_isAutoFocus ? kEdsCameraCommand_ShutterButton_Completely
                                                             : kEdsCameraCommand_ShutterButton_Completely_NonAF);
        // Bodies without the press open the shutter with the bulb command.
        if (result == EDS_ERR_INVALID_PARAMETER)
            return EdsSendCommand(camera(), kEdsCameraCommand_BulbStart, 1);
        return result;
    });
}
