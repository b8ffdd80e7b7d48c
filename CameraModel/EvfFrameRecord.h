#pragma once

#include "EDSDK.h"

#include <QImage>
#include <QPointF>
#include <optional>

// One fetched live-view frame: the decoded picture and the zoom data the camera sent with it.
// The zoom and the position are present only when the camera's answer could be read.
struct EvfFrameRecord
{
    QImage cgEvfImage;
    std::optional<EdsInt32> evfZoom;
    std::optional<QPointF> evfZoomPosition;
};
