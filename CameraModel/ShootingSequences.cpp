#include "ShootingSequences.h"

#include "CameraModel.h"
#include "Commands/BaseIntervalShootingStartCommand.h"
#include "Commands/BulbShootingEndCommand.h"
#include "Movie/LiveViewMovieRecordingStartCommand.h"

void ShootingSequences::tearDown(Reason reason, CameraModel *camera)
{
    BaseIntervalShootingStartCommand::cancelAndJoinAllRuns(reason != Reason::Stop);
    // A movie being recorded is ended and its file finalised before the camera goes.
    LiveViewMovieRecordingStartCommand::cancelAndJoinAll();
    if (camera && camera->isBulbCaptureInProgress()) {
        // The manual exposure is closed here and now: nothing queued would run any more.
        if (BulbShootingEndCommand(camera->shared_from_this()).stopBulbShooting() == EDS_ERR_OK)
            camera->handleBulbShootingFinishNotification();
    }
}

bool ShootingSequences::isAnyRunning()
{
    return BaseIntervalShootingStartCommand::isAnyRunGoing() || LiveViewMovieRecordingStartCommand::isAnyRecording();
}
