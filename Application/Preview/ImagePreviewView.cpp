/*
 * A widget that draws the picture through an image pyramid under PreviewGeometry's image-to-view
 * transform, then the clipping overlay, then focus points and grid under the box-to-view
 * transform. Every change to zoom, pan or turn goes through geometryChanged, which repaints and
 * emits transformChanged. One animation eases the drawn rotation angle toward its target, and
 * another pulses the overlay's opacity. A larger rendition is halved on a worker holding a shared
 * Halving token, and the result is taken on the main thread only while that token is still the
 * current one.
 */
#include "ImagePreviewView.h"

#include "FocusPointsPainter.h"
#include "MainThread.h"
#include "PreviewWorker.h"
#include "TimeSource.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

namespace {
constexpr double UserRotationSeconds = 0.25;
constexpr double PulseSeconds = 1.5;
const QColor BackgroundColor(40, 40, 40);
} // namespace

ImagePreviewView::ImagePreviewView(QWidget *parent)
    : QWidget(parent)
    , m_rotationAnimation(new QVariantAnimation(this))
    , m_pulseAnimation(new QVariantAnimation(this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
    // The maps' worker calls back only while this view exists, and the repaint then draws the
    // finished overlay.
    m_clippingMaps.setBackgroundWork(this, [this] { update(); });
    m_rotationAnimation->setDuration(TimeSource::realMilliseconds(UserRotationSeconds));
    m_rotationAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_rotationAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_geometry.setDrawnRotationAngle(value.toDouble());
        geometryChanged();
    });
    // One loop lasts twice PulseSeconds, so opacity rises from 0 to 1 in 1.5 s and falls back in
    // 1.5 s, repeating without end (loop count -1).
    m_pulseAnimation->setDuration(2 * TimeSource::realMilliseconds(PulseSeconds));
    m_pulseAnimation->setKeyValueAt(0, 0.0);
    m_pulseAnimation->setKeyValueAt(0.5, 1.0);
    m_pulseAnimation->setKeyValueAt(1, 0.0);
    m_pulseAnimation->setLoopCount(-1);
    connect(m_pulseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_clippingOpacity = value.toDouble();
        update();
    });
}

void ImagePreviewView::setImage(const QImage &image, bool isNewPicture)
{
    // A wider rendition of the same picture with at least BackgroundPixels is halved in the
    // background. For example, 3000x2000 (6,000,000 pixels) replacing 1500x1000 qualifies, while
    // 2000x1500 (3,000,000) does not.
    const bool largerRendition = !isNewPicture && !m_image.isNull() && image.width() > m_image.width()
                              && qint64(image.width()) * image.height() >= ClippingMaps::BackgroundPixels;
    m_image = image;
    const bool halvable = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    // Only RGB32 and ARGB32 go to the pyramid as they are; any other format is converted to RGB32
    // first, and a null image passes unchanged.
    const QImage base = halvable || image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
    // Dropping the token makes a worker still halving an earlier base discard its result when that
    // result reaches the main thread.
    m_halving.reset();
    if (largerRendition)
        halveInBackground(base);
    else
        m_picturePyramid.setBase(base, ImagePyramid::Reduce::Average);
    m_geometry.setImageSize(image.size());
    // Any picture except a new one keeps the overlay of the picture shown until its own maps are
    // made.
    m_clippingMaps.setImage(image, !isNewPicture);
    m_mapsAfterNextPaint = isNewPicture;
    // Sets the turn at once and re-clamps the pan for the new picture size.
    applyRotation(false);
}

struct ImagePreviewView::Halving
{
    // Shared by the view and the worker: the mutex guards base, and comparing pointers tells
    // whether the result is still wanted.
    std::mutex mutex;
    QImage base;
};

// The smaller rendition stays in the pyramid, drawn over the picture's area, until a worker has
// made every halving of the larger one.
void ImagePreviewView::halveInBackground(const QImage &base)
{
    const auto halving = std::make_shared<Halving>();
    {
        std::lock_guard lock(halving->mutex);
        halving->base = base;
    }
    m_halving = halving;
    // The worker holds the token and a QPointer, never the view itself, so a view deleted in the
    // meantime is noticed when the result comes back.
    PreviewWorker::run([halving, view = QPointer<ImagePreviewView>(this)] {
        ImagePyramid pyramid;
        {
            std::lock_guard lock(halving->mutex);
            pyramid.setBase(halving->base, ImagePyramid::Reduce::Average);
        }
        // Asks for the level at the smallest positive scale, so the halvings are made here on the
        // worker rather than during a later paint.
        pyramid.levelFor(std::numeric_limits<double>::min());
        MainThread::async([halving, view, pyramid] {
            if (!view || view->m_halving != halving)
                return;   // gone, or another picture by now
            view->m_halving.reset();
            view->m_picturePyramid = pyramid;
            view->update();
        });
    });
}

void ImagePreviewView::setImageRotationAngle(double degrees)
{
    // The next picture's metadata comes before its pixels: an unchanged turn repaints nothing
    // while that picture is being decoded.
    if (degrees == m_imageRotationAngle)
        return;
    m_imageRotationAngle = degrees;
    applyRotation(false);
}

void ImagePreviewView::setImageUserRotationAngle(double degrees)
{
    m_imageUserRotationAngle = degrees;
    applyRotation(true);
}

void ImagePreviewView::applyRotation(bool animated)
{
    // The target adds the tag's turn and the user's turn; for example, 90 + 90 gives 180.
    const double target = m_imageRotationAngle + m_imageUserRotationAngle;
    // Read before the geometry changes, so an animation starts from the angle actually on screen,
    // even partway through an earlier animation.
    const double from = m_geometry.drawnRotationAngle();
    m_rotationAnimation->stop();
    m_geometry.setRotationAngle(target);
    // The geometry jumps to the target at once; when the change is animated, the animation then
    // overrides only the drawn angle, starting from the old one.
    m_geometry.setDrawnRotationAngle(target);
    // Setting the pan to itself re-clamps it for the new turn.
    m_geometry.setTranslation(m_geometry.translation());
    // Turns from the orientation tag, unchanged angles and hidden views skip the animation.
    if (animated && from != target && isVisible()) {
        m_rotationAnimation->setStartValue(from);
        m_rotationAnimation->setEndValue(target);
        m_rotationAnimation->start();
    }
    geometryChanged();
}

bool ImagePreviewView::isRotationAnimating() const
{
    return m_rotationAnimation->state() == QAbstractAnimation::Running;
}

void ImagePreviewView::setMagnificationFactor(double factor)
{
    m_geometry.setMagnification(factor);
    geometryChanged();
}

void ImagePreviewView::setTranslation(QPointF translation)
{
    m_geometry.setTranslation(translation);
    geometryChanged();
}

double ImagePreviewView::magnificationFactorForActualPixels(QSizeF fullSize) const
{
    return m_geometry.magnificationForActualPixels(fullSize);
}

void ImagePreviewView::geometryChanged()
{
    update();
    emit transformChanged();
}

void ImagePreviewView::setShowBlownAreas(bool show, int channelMax, const QColor &color)
{
    m_clippingMaps.setBlown(show, channelMax, color);
    // The pulse depends on whether any map is shown, so every map change re-checks it.
    updatePulse();
    update();
}

void ImagePreviewView::setShowClippedBlackAreas(bool show, int channelMin, const QColor &color)
{
    m_clippingMaps.setClippedBlack(show, channelMin, color);
    updatePulse();
    update();
}

void ImagePreviewView::setClippingAnimated(bool animate)
{
    m_clippingAnimated = animate;
    updatePulse();
    update();
}

void ImagePreviewView::updatePulse()
{
    // A map shown while pulsing is on starts pulsing; with nothing to pulse the timer rests.
    const bool pulse = m_clippingAnimated && !m_clippingMaps.isEmpty();
    // Starting only when the animation is not already running keeps a settings change from
    // restarting a running pulse at opacity 0.
    if (pulse && m_pulseAnimation->state() != QAbstractAnimation::Running)
        m_pulseAnimation->start();
    else if (!pulse) {
        m_pulseAnimation->stop();
        // With the pulse stopped, the maps show at full opacity.
        m_clippingOpacity = 1;
    }
}

void ImagePreviewView::setShowFocusPoints(bool show)
{
    m_showFocusPoints = show;
    update();
}

void ImagePreviewView::setFocusInfoData(const QByteArray &data)
{
    m_focusInfoData = data;
    update();
}

void ImagePreviewView::setShowGrid(bool show)
{
    m_showGrid = show;
    update();
}

void ImagePreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The widget is marked opaque, so this method paints every pixel itself, starting with the
    // background.
    painter.fillRect(rect(), BackgroundColor);
    if (m_image.isNull() || m_geometry.boxScale() == 0)
        return;
    // Reductions are chosen for the device's pixels: on a 200 % screen a view unit is two of
    // them, and a picture pixel per device pixel is what the screen can show.
    const double devicePixelRatio = painter.device()->devicePixelRatioF();
    const QTransform imageToView = m_geometry.imageToView();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(imageToView);
    // The square root of the determinant's magnitude is the transform's linear scale whatever the
    // turn; for example, magnification 0.5 on a 200 % screen gives 0.5 × 2 = 1 device pixel per
    // picture pixel.
    const double devicePixelsPerPixel = std::sqrt(std::abs(imageToView.determinant())) * devicePixelRatio;
    // The pyramid's base is a smaller rendition of the picture while the picture's own is made.
    const QImage &base = m_picturePyramid.base();
    // The request is scaled by how much smaller the base is: a 1500-wide base for a 3000-wide
    // picture gives baseScale 2, so 0.5 device pixels per picture pixel becomes 1 per base pixel.
    const double baseScale = base.width() > 0 ? double(m_image.width()) / base.width() : 1.0;
    // Whatever level is chosen, it is stretched over the picture's full rectangle, so a smaller
    // base covers the same area.
    painter.drawImage(QRectF(QPointF(), m_image.size()), m_picturePyramid.levelFor(devicePixelsPerPixel * baseScale));
    painter.resetTransform();

    // This paint clears the flag whichever branch follows.
    const bool mapsLater = std::exchange(m_mapsAfterNextPaint, false);
    if (mapsLater && !m_clippingMaps.isEmpty()) {
        // A new picture goes to the screen first; its maps are made for the paint that follows.
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    } else if (!m_clippingMaps.isEmpty() && m_clippingOpacity > 0) {
        // The pulse's opacity applies to the whole overlay and is reset to 1 so that the focus
        // points and grid draw opaque.
        painter.setOpacity(m_clippingOpacity);
        // The overlay is already in view pixels, so it is drawn at the origin with no transform.
        painter.drawImage(QPointF(), m_clippingMaps.overlay(size(), imageToView, devicePixelRatio));
        painter.setOpacity(1);
    }

    // Focus points and grid are drawn in box units over the fitted box rounded outward.
    const QRectF box = m_geometry.box().toAlignedRect();
    painter.setTransform(m_geometry.boxToView());
    if (m_showFocusPoints)
        FocusPointsPainter::draw(painter, m_focusInfoData, box);
    if (m_showGrid) {
        // The grid's rectangle is set on every paint so it follows the box through zoom, pan and
        // turn.
        m_gridLayer.gridRect = box;
        m_gridLayer.paint(painter);
    }
}

void ImagePreviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The magnification stays; only the pan is clamped again for the new size.
    m_geometry.setViewSize(size());
    m_geometry.setTranslation(m_geometry.translation());
    geometryChanged();
}

void ImagePreviewView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    // Each move pans by the distance from the previous point, so the picture follows the pointer
    // step by step.
    m_lastDragPoint = event->position();
    updateCursor(event->position());
}

void ImagePreviewView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // The picture follows the hand.
        setTranslation(translation() + (event->position() - m_lastDragPoint));
        m_lastDragPoint = event->position();
    }
    updateHotSpotPoint(event->position());
    updateCursor(event->position());
}

void ImagePreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    updateCursor(event->position());
}

void ImagePreviewView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPointF imagePoint = m_geometry.imagePointAtViewPoint(event->position());
    // A point off the picture comes back with a negative x, like the (-1, -1) hot spot, so a
    // double click outside the picture emits nothing.
    if (imagePoint.x() >= 0)
        emit mouseDoubleClickedAtImagePoint(imagePoint);
}

void ImagePreviewView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch of 120 asks for a zoom of 0.2; a 240 delta in one event asks for 0.4, and
        // rolling back gives negative amounts.
        emit zoomRequested(event->angleDelta().y() / 120.0 * 0.2);
    } else {
        // Touchpads report pixels; a wheel notch (120) moves the picture by 40 units.
        const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                             : QPointF(event->angleDelta()) / 3.0;
        setTranslation(translation() + delta);
    }
    updateHotSpotPoint(event->position());
    event->accept();
}

bool ImagePreviewView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Pinch values are tripled: a gesture value of 0.05 asks for 0.15. The event is
            // consumed so the base class does not also handle it.
            emit zoomRequested(3 * gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

void ImagePreviewView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Leaving the view resets the hot spot to (-1, -1), the value meaning "not over the picture".
    setHotSpotPoint({-1, -1});
}

void ImagePreviewView::updateHotSpotPoint(QPointF viewPoint)
{
    setHotSpotPoint(m_geometry.imagePointAtViewPoint(viewPoint));
}

void ImagePreviewView::setHotSpotPoint(QPointF point)
{
    // A repeated point emits nothing, so listeners hear only real changes.
    if (point == m_hotSpotPoint)
        return;
    m_hotSpotPoint = point;
    emit hotSpotPointChanged(point);
}

void ImagePreviewView::updateCursor(QPointF viewPoint)
{
    // The hand cursors show only inside the geometry's clipped view area; everywhere else the
    // default cursor returns.
    if (!m_geometry.clippedViewArea().contains(viewPoint))
        unsetCursor();
    else
        setCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}
