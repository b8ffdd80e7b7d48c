// The live view of SimulatedCamera.
#include "SimulatedCamera.h"

#include "Core/EvfImageObject.h"
#include "Core/StreamObject.h"
#include "Imaging/LiveViewFrameRenderer.h"
#include "TimeSource.h"

// Answers one live-view request in two phases. Under m_mutex it checks the session and the output
// device and copies the settings. Under m_frameMutex it paces and renders the frame, so rendering
// does not hold m_mutex.
EdsError SimulatedCamera::downloadEvfImage(EvfImageObject &image)
{
    ShotSettings settings;
    {
        std::lock_guard lock(m_mutex);
        if (const EdsError error = sessionErrorLocked())
            return error;
        if (!(m_settings.value(kEdsPropID_Evf_OutputDevice) & kEdsEvfOutputDevice_PC))
            return EDS_ERR_OBJECT_NOTREADY; // live view does not go to the computer
        // After live view starts, this counts down. With a count of 2, the first two requests fail
        // with NOTREADY and the third renders.
        if (m_notReadyFrames > 0) {
            --m_notReadyFrames;
            return EDS_ERR_OBJECT_NOTREADY;
        }
        settings = shotSettingsLocked();
    }
    if (m_script.takeFrameFailure())
        return EDS_ERR_OBJECT_NOTREADY;

    std::lock_guard frameLock(m_frameMutex);
    // The sensor delivers frames at its own pace: a request that comes early waits for the next.
    if (m_config.liveViewFramesPerSecond > 0 && m_lastFrame.isValid()) {
        // Time since the previous frame in simulated seconds. At 30 frames per second with 0.01 s
        // elapsed, it waits about 0.023 s. A late request gives a negative wait.
        const double elapsed = m_lastFrame.nsecsElapsed() / 1e9 / TimeSource::scale();
        TimeSource::sleep(1.0 / m_config.liveViewFramesPerSecond - elapsed);
    }
    if (!m_frameRenderer)
        m_frameRenderer = std::make_unique<LiveViewFrameRenderer>();
    QByteArray frame = m_frameRenderer->renderFrame(settings);
    if (m_script.takeFrameDamage())
        frame = QByteArrayLiteral("\xff\xd8 damaged in transfer");
    // Started after rendering, so the next request's wait is measured from the end of this frame.
    m_lastFrame.start();
    if (const EdsError error = image.stream()->replaceContent(frame))
        return error;
    // Zoom and position come from the same snapshot the frame was rendered with.
    image.setFrameData(EdsUInt32(settings.evfZoom), {settings.evfZoomPosition.x(), settings.evfZoomPosition.y()});
    return EDS_ERR_OK;
}
