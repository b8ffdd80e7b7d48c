#include "LiveViewGeometry.h"

#include <algorithm>
#include <cmath>

int LiveViewGeometry::quarterTurnDegrees() const
{
    const int degrees = int(std::trunc(rotationDegrees)) % 360;
    return (degrees + 360) % 360;
}

double LiveViewGeometry::fitScale() const
{
    if (imageSize.isEmpty() || viewSize.isEmpty())
        return 0;
    const bool sideways = quarterTurnDegrees() % 180 != 0;
    const double w = sideways ? imageSize.height() : imageSize.width();
    const double h = sideways ? imageSize.width() : imageSize.height();
    return std::min(viewSize.width() / w, viewSize.height() / h);
}

QTransform LiveViewGeometry::transformWithScale(double scale) const
{
    // Read from the bottom up: each step applies to the frame before the ones above it.
    QTransform transform;
    transform.translate(viewSize.width() / 2, viewSize.height() / 2);
    transform.scale(scale, scale);
    transform.rotate(-quarterTurnDegrees()); // y runs down: a negative angle turns counter-clockwise
    if (isFlippedHorizontally)
        transform.scale(-1, 1);
    transform.translate(-imageSize.width() / 2, -imageSize.height() / 2);
    return transform;
}

QTransform LiveViewGeometry::boxTransform() const
{
    return transformWithScale(fitScale());
}

QTransform LiveViewGeometry::imageTransform() const
{
    return transformWithScale(fitScale() * std::max(1.0, digitalZoom));
}

QRectF LiveViewGeometry::nonClippedViewArea() const
{
    if (imageSize.isEmpty() || viewSize.isEmpty())
        return {};
    return boxTransform().mapRect(QRectF(QPointF(0, 0), imageSize));
}

QRectF LiveViewGeometry::clippedViewArea() const
{
    return nonClippedViewArea().intersected(QRectF(QPointF(0, 0), viewSize));
}

QPointF LiveViewGeometry::zoomPositionDelta(QPointF drag) const
{
    const QTransform transform = imageTransform();
    if (!transform.isInvertible() || fitScale() <= 0)
        return {};
    // The frame's content moves with the hand, so the area it shows moves the other way.
    const QTransform inverse = transform.inverted();
    const QPointF inFramePixels = inverse.map(drag) - inverse.map(QPointF(0, 0));
    return -inFramePixels / std::max(1.0, cameraZoom);
}

QPointF LiveViewGeometry::clampedZoomPosition(QPointF position) const
{
    // One frame pixel is one unit of the camera's live-view coordinates when it does not magnify.
    const double areaFraction = 1 / std::max(cameraZoom, 5.0);
    const double maxX = std::max(0.0, imageSize.width() * (1 - areaFraction));
    const double maxY = std::max(0.0, imageSize.height() * (1 - areaFraction));
    return {std::clamp(position.x(), 0.0, maxX), std::clamp(position.y(), 0.0, maxY)};
}
