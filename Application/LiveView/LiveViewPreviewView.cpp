/*
 * Paints the current frame through the transform from geometry(), fills only the view area the
 * frame leaves uncovered with black, then draws the peaking marks area by area with the same
 * transform. Unless the grid lies behind the picture, it then draws the grid through the box
 * transform. Setters store their value in m_geometry or in the view's own fields and schedule a
 * repaint; the camera zoom is the one setter that stores without scheduling. A left-button press,
 * the moves that follow and the release form a drag, and each move's step goes to the delegate.
 * The cursor shows whether a drag runs or the pointer is over the shown area.
 */
#include "LiveViewPreviewView.h"

#include "LiveViewPreviewViewMouseDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

LiveViewPreviewView::LiveViewPreviewView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("liveViewPreviewView"));
    // paintEvent covers every pixel itself (all black when there is no frame, otherwise black
    // margins plus the frame), so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves with no button held still reach mouseMoveEvent, so refreshCursor can show the open
    // hand whenever the pointer is over the picture.
    setMouseTracking(true);
    setMinimumSize(160, 120);
}

void LiveViewPreviewView::setImage(const QImage &image)
{
    // Marks and marked areas computed for a frame of another size would fall on the wrong pixels,
    // so they are dropped as soon as the size changes.
    const bool sizeChanged = image.size() != m_image.size();
    m_image = image;
    if (sizeChanged) {
        m_peakingOverlay = {};
        m_peakingAreas.clear();
    }
    update();
}

void LiveViewPreviewView::setShowGrid(bool show)
{
    if (show == m_showGrid)
        return;
    m_showGrid = show;
    update();
}

void LiveViewPreviewView::setIsFlippedHorizontally(bool flipped)
{
    if (flipped == m_geometry.isFlippedHorizontally)
        return;
    m_geometry.isFlippedHorizontally = flipped;
    update();
}

void LiveViewPreviewView::setImageUserRotationAngle(float degrees)
{
    m_geometry.rotationDegrees = degrees;
    update();
}

void LiveViewPreviewView::setDigitalZoom(int zoom)
{
    m_geometry.digitalZoom = zoom;
    update();
}

void LiveViewPreviewView::setCameraZoom(int zoom)
{
    // Unlike the other setters this schedules no repaint; the value takes effect at the next
    // painting, such as the one the next setImage asks for.
    m_geometry.cameraZoom = zoom;
}

void LiveViewPreviewView::setGridBehindImage(bool behind)
{
    m_gridBehindImage = behind;
    update();
}

void LiveViewPreviewView::setPeakingOverlay(const QImage &overlay)
{
    // A null overlay gets no marked areas; any other overlay is drawn whole, as a single area.
    setPeakingOverlay(overlay, overlay.isNull() ? QList<QRect>() : QList<QRect>{overlay.rect()});
}

void LiveViewPreviewView::setPeakingOverlay(const QImage &overlay, const QList<QRect> &markedAreas, bool repaint)
{
    m_peakingOverlay = overlay;
    m_peakingAreas = markedAreas;
    if (repaint)
        update();
}

LiveViewGeometry LiveViewPreviewView::geometry() const
{
    // The view size and frame size are filled in on each call, so the result follows resizes and
    // new frame sizes without the setters tracking them.
    LiveViewGeometry geometry = m_geometry;
    geometry.viewSize = size();
    geometry.imageSize = m_image.size();
    return geometry;
}

QRect LiveViewPreviewView::coveredRect(const QTransform &transform, QSize imageSize)
{
    // Only a picture turned by quarter turns fills its bounding box.
    const bool axisAligned = transform.type() <= QTransform::TxRotate
                          && ((transform.m12() == 0 && transform.m21() == 0) || (transform.m11() == 0 && transform.m22() == 0));
    if (!axisAligned)
        return {};
    // Pixels whose centres lie inside the picture's box are painted by it.
    const QRectF box = transform.mapRect(QRectF(QPointF(0, 0), imageSize));
    const QPoint topLeft(int(std::ceil(box.left())), int(std::ceil(box.top())));
    // QRect's two-corner form includes both corners, hence the -1. Example: a box from x 10.4 to
    // 650.6 gives columns 11 through 649.
    const QPoint bottomRight(int(std::floor(box.right())) - 1, int(std::floor(box.bottom())) - 1);
    return QRect(topLeft, bottomRight);
}

void LiveViewPreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const LiveViewGeometry shown = geometry();
    const QTransform transform = shown.imageTransform();
    // Black around the picture only: filling under it too would write every pixel twice.
    const QRect covered = coveredRect(transform, m_image.size());
    // For a turn that is not a quarter turn, covered is empty, so the whole view is filled black
    // and the frame is painted over it.
    for (const QRect &margin : QRegion(rect()).subtracted(covered))
        painter.fillRect(margin, Qt::black);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), m_image);
    // The marks are mostly transparent: blending the whole overlay would cost as much as the
    // frame itself, so only the areas that hold marks are drawn.
    if (m_peakingOverlay.size() == m_image.size()) {
        for (const QRect &area : std::as_const(m_peakingAreas))
            painter.drawImage(QRectF(area), m_peakingOverlay, QRectF(area));
    }
    // A grid behind the image is not painted at all, since the frame would hide it.
    if (m_showGrid && !m_gridBehindImage) {
        // The grid is drawn in the box transform's coordinates rather than the frame's, spanning a
        // rectangle the size of the frame.
        painter.setTransform(shown.boxTransform());
        m_gridLayer.gridRect = QRectF(QPointF(0, 0), m_image.size());
        m_gridLayer.paint(painter);
    }
}

void LiveViewPreviewView::refreshCursor(QPointF position)
{
    if (m_dragging)
        setCursor(Qt::ClosedHandCursor);
    else if (geometry().clippedViewArea().contains(position))
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void LiveViewPreviewView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons, and any click while no frame is shown, go to QWidget, so no drag begins.
    if (event->button() != Qt::LeftButton || m_image.isNull()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_lastDragPosition = event->position();
    refreshCursor(event->position());
    if (m_delegate)
        m_delegate->liveViewPreviewViewWillStartDragging(this);
}

void LiveViewPreviewView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Each move reports only its own step since the previous position, not the total since the
        // press; a zero step is not reported.
        const QPointF step = event->position() - m_lastDragPosition;
        m_lastDragPosition = event->position();
        if (m_delegate && !step.isNull())
            m_delegate->liveViewPreviewViewDraggedDistance(this, step.x(), step.y());
    }
    refreshCursor(event->position());
}

void LiveViewPreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag leaves the drag running.
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    refreshCursor(event->position());
    if (m_delegate)
        m_delegate->liveViewPreviewViewDidEndDragging(this);
}
