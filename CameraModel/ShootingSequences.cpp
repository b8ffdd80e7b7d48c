#include "ShootingSequences.h"

#include "CameraModel.h"
#include "Commands/BaseIntervalShootingStartCommand.h"
#include "Commands/BulbShootingEndCommand.h"
#include "Commands/ExposureBracketingShootingStartCommand.h"
#include "Commands/FocusBracketingShootingStartCommand.h"
#include "MainThread.h"
#include "Movie/LiveViewMovieRecordingStartCommand.h"

void ShootingSequences::tearDown(Reason reason, CameraModel *camera)
{
    BaseIntervalShootingStartCommand::cancelAndJoinAllRuns(reason != Reason::Stop);
    // Each bracketing camera gets its exposure back before its session closes.
    for (const auto &bracketed : ExposureBracketingShootingStartCommand::cancelAndJoinAll()) {
        if (MainThread::isCurrent())
            bracketed->endExposureBracketingNow();
        else
            MainThread::async(bracketed.get(), [bracketed] { bracketed->endExposureBracketingNow(); });
    }
    // A focus series puts the camera's focus modes back on its way out.
    FocusBracketingShootingStartCommand::cancelAndJoinAllSeries();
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
    return BaseIntervalShootingStartCommand::isAnyRunGoing() || ExposureBracketingShootingStartCommand::isAnySeriesGoing()
        || FocusBracketingShootingStartCommand::isAnySeriesGoing() || LiveViewMovieRecordingStartCommand::isAnyRecording();
}
