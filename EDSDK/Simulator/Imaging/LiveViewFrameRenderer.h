#pragma once

#include "ShotSettings.h"

#include <QByteArray>
#include <QSize>
#include <memory>

// Renders live-view JPEG frames (about 1056 x 704) cheaply: the scene is prepared once and
// each frame only applies exposure, white balance, focus blur, zoom and depth-of-field preview.
// One renderer per camera; not to be used from two threads at once.
class LiveViewFrameRenderer
{
public:
    LiveViewFrameRenderer();
    ~LiveViewFrameRenderer();

    QByteArray renderFrame(const ShotSettings &settings);
    static QSize frameSize();

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};
