#pragma once

#include "ShotSettings.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <memory>

// Renders live-view JPEG frames (about 1056 x 704) cheaply: the scene is prepared once and
// each frame only applies exposure, white balance, focus blur, zoom and depth-of-field preview.
// One renderer per camera; not to be used from two threads at once.
//
// Live-view coordinates are those of the whole frame (frameSize()). At zoom 5 or 10 the frame
// shows the area of 1/5 or 1/10 of the frame's size whose top-left corner is evfZoomPosition,
// moved inside the frame where needed (magnifiedArea()).
class LiveViewFrameRenderer
{
public:
    LiveViewFrameRenderer();
    ~LiveViewFrameRenderer();

    QByteArray renderFrame(const ShotSettings &settings);
    static QSize frameSize();

    // The area of the frame that a zoomed frame shows, in live-view coordinates; the whole
    // frame at zoom 1 (and for zoom factors a body does not offer).
    static QRect magnifiedArea(EdsInt32 zoom, QPoint position);

    // The f-number the live view is seen through: the widest aperture, or the set one while
    // the depth-of-field preview stops the lens down.
    static double viewingFNumber(const ShotSettings &meteredSettings);

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};
