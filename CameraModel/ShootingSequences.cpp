#include "ShootingSequences.h"

#include "CameraModel.h"
#include "Commands/BaseIntervalShootingStartCommand.h"
#include "Commands/BulbShootingEndCommand.h"
#include "Commands/ExposureBracketingShootingStartCommand.h"
#include "Commands/FocusBracketingShootingStartCommand.h"
#include "MainThread.h"
#include "Movie/LiveViewMovieRecordingStartCommand.h"
#include "TimeSource.h"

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
    LiveViewMovieRecordingStartCommand::cancelAndJoinAll(reason == Reason::Quit);
    if (camera && camera->isBulbCaptureInProgress()) {
        // The manual exposure is closed here and now: nothing queued would run any more. A busy
        // camera is asked again for a while, as a shutter left open would spoil the picture.
        BulbShootingEndCommand end(camera->shared_from_this());
        EdsError result = end.stopBulbShooting();
        for (int attempt = 1; CameraCommand::isBusy(result) && attempt < BulbEndTriesAtTearDown; ++attempt) {
            TimeSource::sleep(BulbEndPauseAtTearDownSeconds);
            result = end.stopBulbShooting();
        }
        if (result == EDS_ERR_OK)
            camera->handleBulbShootingFinishNotification();
        else
            qWarning("The camera did not end the bulb exposure (error 0x%x): its shutter may still be open", unsigned(result));
    }
}

bool ShootingSequences::isAnyRunning()
{
    return BaseIntervalShootingStartCommand::isAnyRunGoing() || ExposureBracketingShootingStartCommand::isAnySeriesGoing()
        || FocusBracketingShootingStartCommand::isAnySeriesGoing() || LiveViewMovieRecordingStartCommand::isAnyRecording();
}
