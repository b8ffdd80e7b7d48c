#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

// Where the picture under review lies in the preview, in the view's own coordinates (origin
// top-left, y downwards). The picture is fitted into the view with its aspect ratio kept and
// centred; it is then turned around the view's centre, zoomed by the magnification around the
// centre and shifted by the pan. Angles count counter-clockwise as seen on screen, so a turn to
// the left adds 90 degrees and an orientation tag of 6 gives 270 degrees.
class PreviewGeometry
{
public:
    static constexpr double MinimumMagnification = 0.5;

    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(QSizeF size) { m_imageSize = size; }
    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(QSizeF size) { m_viewSize = size; }
    // The quarter turns used for fitting (the orientation's and the user's angle together).
    double rotationAngle() const { return m_rotationAngle; }
    void setRotationAngle(double degrees) { m_rotationAngle = degrees; }
    // The angle drawn; differs from the fitting angle only while a turn animates.
    double drawnRotationAngle() const { return m_drawnRotationAngle; }
    void setDrawnRotationAngle(double degrees) { m_drawnRotationAngle = degrees; }
    double magnification() const { return m_magnification; }
    void setMagnification(double value);   // never below MinimumMagnification
    QPointF translation() const { return m_translation; }
    // Stores the pan clamped so the picture's edge never moves inside the view's edge.
    void setTranslation(QPointF translation);

    // True when the fitting angle is a quarter or three-quarter turn: the screen's x axis then
    // shows the picture's height.
    bool isTurnedSideways() const;
    // The fitted picture in box units, centred on the origin (before turn, zoom and pan).
    QRectF box() const;
    // Box units per picture pixel; 0 without a picture or a view.
    double boxScale() const;
    // Box units (centred box) to view coordinates: turn, zoom, pan.
    QTransform boxToView() const;
    // Picture pixels (origin top-left) to view coordinates.
    QTransform imageToView() const;
    // The picture's bounding rectangle in the view (`nonClippedViewAreaForImage`) and its part
    // inside the view's bounds (`clippedViewAreaForImage`).
    QRectF nonClippedViewArea() const;
    QRectF clippedViewArea() const;
    // The picture pixel under a view point; (-1, -1) when the point is not on the picture.
    QPointF imagePointAtViewPoint(QPointF viewPoint) const;
    // The pan that puts picture pixel `imagePoint` at the view's centre (before clamping).
    QPointF translationCentering(QPointF imagePoint) const;
    // The magnification at which one pixel of a picture of `fullSize` covers one view unit;
    // 1 when either size is empty.
    double magnificationForActualPixels(QSizeF fullSize) const;

private:
    QPointF clamped(QPointF translation) const;

    QSizeF m_imageSize;
    QSizeF m_viewSize;
    double m_rotationAngle = 0;
    double m_drawnRotationAngle = 0;
    double m_magnification = 1;
    QPointF m_translation;
};
