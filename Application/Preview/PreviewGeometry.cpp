/*
 * Turns the preview's fit, turn, zoom and pan settings into transforms between picture pixels and
 * view coordinates. box fits the picture into the view, swapping the view's sides for a sideways
 * turn, and imageToView chains pixel-to-box scaling with boxToView's turn, zoom and pan. The view
 * areas, the hit test and the actual-pixel magnification all derive from that transform, and every
 * pan is clamped against the picture's current extent before it is stored.
 */
#include "PreviewGeometry.h"

#include "Helpers.h"

#include <QtMath>
#include <cmath>

void PreviewGeometry::setMagnification(double value)
{
    // A new magnification changes the picture's extent, so the stored pan is clamped again.
    m_magnification = std::isfinite(value) ? qMax(value, MinimumMagnification) : 1.0;
    m_translation = clamped(m_translation);
}

void PreviewGeometry::setTranslation(QPointF translation)
{
    m_translation = clamped(translation);
}

bool PreviewGeometry::isTurnedSideways() const
{
    // Rounds to whole quarter turns; C++ keeps the sign of the remainder, so -90 gives -1 and
    // still counts as sideways, as does 270, which gives 3.
    return qRound(m_rotationAngle / 90.0) % 2 != 0;
}

QRectF PreviewGeometry::box() const
{
    // Fitting into the transposed view means that after the quarter turn the picture fills the
    // real view.
    const QSizeF bounds = isTurnedSideways() ? m_viewSize.transposed() : m_viewSize;
    const QRectF fitted = InscribedRect(m_imageSize, QRectF(QPointF(), bounds));
    return fitted.translated(-bounds.width() / 2, -bounds.height() / 2);
}

double PreviewGeometry::boxScale() const
{
    const QRectF fitted = box();
    return fitted.isEmpty() ? 0.0 : fitted.width() / m_imageSize.width();
}

QTransform PreviewGeometry::boxToView() const
{
    QTransform turn;
    // Qt turns clockwise for positive angles on a y-down screen; ours count counter-clockwise.
    turn.rotate(-std::fmod(m_drawnRotationAngle, 360.0));   // whole quarter turns stay exact
    // Qt composes row vectors left to right: turn first, then zoom, then the move to the view's
    // centre plus the pan.
    return turn * QTransform::fromScale(m_magnification, m_magnification)
        * QTransform::fromTranslate(m_viewSize.width() / 2 + m_translation.x(),
                                    m_viewSize.height() / 2 + m_translation.y());
}

QTransform PreviewGeometry::imageToView() const
{
    const QRectF fitted = box();
    const double s = boxScale();
    return QTransform::fromScale(s, s) * QTransform::fromTranslate(fitted.x(), fitted.y()) * boxToView();
}

QRectF PreviewGeometry::nonClippedViewArea() const
{
    if (boxScale() == 0)
        return {};
    return imageToView().mapRect(QRectF(QPointF(), m_imageSize));
}

QRectF PreviewGeometry::clippedViewArea() const
{
    return nonClippedViewArea().intersected(QRectF(QPointF(), m_viewSize));
}

QPointF PreviewGeometry::imagePointAtViewPoint(QPointF viewPoint) const
{
    bool invertible = false;
    const QTransform inverse = imageToView().inverted(&invertible);
    if (!invertible || boxScale() == 0)
        return {-1, -1};
    const QPointF p = inverse.map(viewPoint);
    // Half-open bounds: an x equal to the width is already off the picture.
    if (p.x() < 0 || p.y() < 0 || p.x() >= m_imageSize.width() || p.y() >= m_imageSize.height())
        return {-1, -1};
    return p;
}

QPointF PreviewGeometry::translationCentering(QPointF imagePoint) const
{
    PreviewGeometry unpanned = *this;
    unpanned.m_translation = {};
    const QPointF centre(m_viewSize.width() / 2, m_viewSize.height() / 2);
    return centre - unpanned.imageToView().map(imagePoint);
}

double PreviewGeometry::magnificationForActualPixels(QSizeF fullSize) const
{
    const QRectF area = nonClippedViewArea();
    if (area.isEmpty() || fullSize.isEmpty())
        return 1.0;
    // Dividing out the magnification gives the width fitted at magnification 1; a picture 6000
    // pixels wide fitted at 1500 view units needs 4.
    const double fittedWidth = area.width() / m_magnification;
    return (isTurnedSideways() ? fullSize.height() : fullSize.width()) / fittedWidth;
}

QPointF PreviewGeometry::clamped(QPointF translation) const
{
    const QRectF picture = nonClippedViewArea();
    const auto clampAxis = [](double t, double pictureExtent, double viewExtent) {
        // An axis on which the picture fits inside the view is centred with zero pan; otherwise
        // the pan may move by at most half the overflow, so a picture 3000 wide in a view 1000
        // wide allows up to 1000 either way.
        if (!std::isfinite(t) || pictureExtent <= 0 || viewExtent >= pictureExtent)
            return 0.0;
        const double reach = (pictureExtent - viewExtent) / 2;
        return qBound(-reach, t, reach);
    };
    return {clampAxis(translation.x(), picture.width(), m_viewSize.width()),
            clampAxis(translation.y(), picture.height(), m_viewSize.height())};
}
