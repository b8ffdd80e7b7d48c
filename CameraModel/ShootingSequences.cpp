#include "ShootingSequences.h"

#include "CameraModel.h"
#include "Commands/BaseIntervalShootingStartCommand.h"
#include "Commands/BulbShootingEndCommand.h"

void ShootingSequences::tearDown(Reason reason, CameraModel *camera)
{
    BaseIntervalShootingStartCommand::cancelAndJoinAllRuns(reason != Reason::Stop);
    if (camera && camera->isBulbCaptureInProgress()) {
        // The manual exposure is closed here and now: nothing queued would run any more.
        if (BulbShootingEndCommand(camera->shared_from_this()).stopBulbShooting() == EDS_ERR_OK)
            camera->handleBulbShootingFinishNotification();
    }
}

bool ShootingSequences::isAnyRunning()
{
    return BaseIntervalShootingStartCommand::isAnyRunGoing();
}
