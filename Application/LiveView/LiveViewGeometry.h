#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

// Where a live-view frame lies in its view, and how a drag on screen becomes a move of the
// camera's magnified area. All of it is in the view's own coordinates (origin top left, y down)
// and the frame's pixel coordinates (the same); the conversion happens here and nowhere else.
//
// The frame is mirrored left-right in its own coordinates when asked, then turned by the user's
// rotation (degrees, positive = counter-clockwise on screen, quarter turns), then fitted whole
// into the view, centred. `digitalZoom` magnifies the fitted picture around the view's centre.
struct LiveViewGeometry
{
    QSizeF viewSize;
    QSizeF imageSize;
    double rotationDegrees = 0;
    bool isFlippedHorizontally = false;
    double digitalZoom = 1;
    // The camera's zoom of the frame (1, 5 or 10): one frame pixel covers 1/zoom of the
    // camera's live-view coordinates.
    double cameraZoom = 1;

    // The rotation reduced to 0, 90, 180 or 270 (truncated, then modulo 360).
    int quarterTurnDegrees() const;
    // Frame pixels to view coordinates, fitted (without the digital zoom): where the grid goes.
    QTransform boxTransform() const;
    // Frame pixels to view coordinates, with the digital zoom: where the frame is painted.
    QTransform imageTransform() const;
    // The fitted frame in view coordinates (`nonClippedViewAreaForImage`), and its visible part.
    QRectF nonClippedViewArea() const;
    QRectF clippedViewArea() const;
    // How far the magnified area's top-left corner moves, in the camera's live-view
    // coordinates, for a drag of `drag` view units, so that the picture follows the hand.
    QPointF zoomPositionDelta(QPointF drag) const;
    // `position` (the magnified area's top-left corner) moved the least distance needed to keep
    // the area inside the picture. The camera shows the 5x area while it does not magnify.
    QPointF clampedZoomPosition(QPointF position) const;

private:
    QTransform transformWithScale(double scale) const;
    double fitScale() const;
};
