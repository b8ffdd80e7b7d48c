#include "ShootingSequences.h"

#include "CameraModel.h"
#include "Commands/BaseIntervalShootingStartCommand.h"
#include "Commands/BulbShootingEndCommand.h"
#include "Commands/FocusBracketingShootingStartCommand.h"

void ShootingSequences::tearDown(Reason reason, CameraModel *camera)
{
    BaseIntervalShootingStartCommand::cancelAndJoinAllRuns(reason != Reason::Stop);
    // A focus series puts the camera's focus modes back on its way out.
    FocusBracketingShootingStartCommand::cancelAndJoinAllSeries();
    if (camera && camera->isBulbCaptureInProgress()) {
        // The manual exposure is closed here and now: nothing queued would run any more.
        if (BulbShootingEndCommand(camera->shared_from_this()).stopBulbShooting() == EDS_ERR_OK)
            camera->handleBulbShootingFinishNotification();
    }
}

bool ShootingSequences::isAnyRunning()
{
    return BaseIntervalShootingStartCommand::isAnyRunGoing() || FocusBracketingShootingStartCommand::isAnySeriesGoing();
}
