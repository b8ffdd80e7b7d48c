/*
 * Blocks a sequence thread while the camera model reports a capture in progress, and returns once
 * that ends. The time allowed is the exposure from the camera's Tv plus Margin, in program time
 * turned into real time and never under five real seconds. Between checks the thread sleeps one
 * poll step and then runs `poll`. Cancellation is checked first, so a cancelled wait returns true
 * even past its deadline.
 */
#include "PictureWait.h"

#include "CameraModel.h"
#include "SequenceThread.h"
#include "TimeSource.h"
#include "ValueTables/TvToSecondsTransformer.h"

#include <algorithm>
#include <chrono>

bool PictureWait::waitFor(const CameraModel &camera, SequenceThread &thread, double pollSeconds,
                          const std::function<void()> &poll, QString *failureReason)
{
    // Pictures kept on the card are never offered, so there is nothing to wait for.
    if (camera.imageDownloadDestinationForWorkers() == kEdsSaveTo_Camera)
        return true;
    const double limit = TvToSecondsTransformer::secondsFromTv(camera.tvForWorkers()) + Margin;
    // The camera develops and sends the picture in real time whatever the program clock's scale:
    // a fast clock never cuts the wait below a few real seconds.
    constexpr std::chrono::seconds ShortestRealWait(5);
    const auto deadline = std::chrono::steady_clock::now()
        + std::max<std::chrono::steady_clock::duration>(TimeSource::realDuration(limit), ShortestRealWait);
    const auto pollStep = TimeSource::realDuration(pollSeconds);
    while (camera.isImageCaptureInProgressForWorkers()) {
        if (thread.isCancelled())
            return true;
        if (!camera.isSessionOpenForWorkers()) {
            *failureReason = tr("The camera went away before it offered the picture.");
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            *failureReason = tr("The camera offered no picture within %1 s.").arg(QString::number(limit, 'g', 3));
            return false;
        }
        // Never sleeps past the deadline, so a timeout is noticed at the next check.
        thread.waitUntil(std::min(deadline, now + pollStep));
        poll();
    }
    return true;
}
