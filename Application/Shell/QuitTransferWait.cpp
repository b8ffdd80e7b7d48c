#include "QuitTransferWait.h"

#include "CameraModel.h"
#include "CommandProcessor.h"
#include "Commands/BulbShootingStartCommand.h"
#include "Commands/PressShutterButtonCommand.h"
#include "EventLoopWait.h"
#include "ImageDownloadRequestHandler.h"
#include "StagingArea.h"

int QuitTransferWait::dropQueuedShutterPresses(CameraModel *camera)
{
    CommandProcessor *processor = camera ? camera->commandProcessor() : nullptr;
    if (!processor)
        return 0;
    return processor->removeQueuedCommands([](const Command &command) {
        return dynamic_cast<const PressShutterButtonCommand *>(&command) != nullptr
               || dynamic_cast<const BulbShootingStartCommand *>(&command) != nullptr;
    });
}

int QuitTransferWait::picturesInTransfer(CameraModel *camera)
{
    int count = 0;
    if (StagingArea *area = StagingArea::current()) {
        for (const TransferJournal::Entry &entry : area->journal().openEntries())
            count += entry.kept || entry.incomplete ? 0 : 1;   // those wait for the library or the next start
    }
    // The files of shots fired that the camera has not offered yet.
    if (camera && camera->isSessionOpened())
        count += ImageDownloadRequestHandler::filesAwaitedFromCamera(camera->numOfImageFilesForEachShot());
    return count;
}

bool QuitTransferWait::waitForPictures(CameraModel *camera, double seconds,
                                       const std::function<void(int, bool)> &report)
{
    CommandProcessor *processor = camera ? camera->commandProcessor() : nullptr;
    int reportedCount = -1;
    bool reportedEnding = false;
    return EventLoopWait::until([&] {
        // An open exposure is closed so that the camera makes its picture; one whose opening
        // was running when quitting began is closed as soon as it is open. Asking again while
        // the end is on its way (or waits to be retried) does nothing.
        const bool ending = camera && camera->isBulbCaptureInProgress();
        if (ending)
            camera->bulbCaptureImageFinish();
        // A press still running fires a shot whose pictures are awaited too.
        const int count = picturesInTransfer(camera);
        if ((count != reportedCount || ending != reportedEnding) && report)
            report(count, ending);
        reportedCount = count;
        reportedEnding = ending;
        return count == 0 && !ending && !(processor && processor->isStarted() && !processor->isFinished() && processor->isBusy());
    }, seconds);
}
