#pragma once

#include "ClippingMaps.h"
#include "GridLayer.h"
#include "ImagePyramid.h"
#include "PreviewGeometry.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <memory>

class QVariantAnimation;

// The picture under review, fitted into the view, zoomed, panned and turned in quarter turns,
// with four overlays drawn under the same transform so they stay aligned at every zoom, pan and
// turn: blown highlights, clipped blacks (above them), the camera's focus points and a grid.
// Reports the picture pixel under the pointer, double clicks in picture pixels and zoom gestures.
class ImagePreviewView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPointF hotSpotPoint READ hotSpotPoint NOTIFY hotSpotPointChanged)
    Q_PROPERTY(double magnificationFactor READ magnificationFactor WRITE setMagnificationFactor NOTIFY transformChanged)
    Q_PROPERTY(QPointF translation READ translation WRITE setTranslation NOTIFY transformChanged)
public:
    explicit ImagePreviewView(QWidget *parent = nullptr);

    // The picture (the image model's preview picture) and its turn from the orientation tag,
    // in degrees counter-clockwise. Both apply at once; magnification, pan and the user's turn
    // are kept, the pan re-clamped. A new picture (another file than the one shown) is painted
    // first and its clipping maps follow in the next paint, so making them never holds up the
    // picture; a larger rendition of the same picture keeps the maps of the smaller one until
    // its own are made. A large picture's maps are made on a worker thread, and so are the
    // halvings of a large rendition replacing a smaller one, which is drawn in its place until
    // they are made.
    void setImage(const QImage &image, bool isNewPicture = false);
    QImage image() const { return m_image; }
    void setImageRotationAngle(double degrees);
    double imageRotationAngle() const { return m_imageRotationAngle; }
    // The user's turn in degrees counter-clockwise; the change animates briefly.
    void setImageUserRotationAngle(double degrees);
    double imageUserRotationAngle() const { return m_imageUserRotationAngle; }

    double magnificationFactor() const { return m_geometry.magnification(); }
    void setMagnificationFactor(double factor);
    QPointF translation() const { return m_geometry.translation(); }
    void setTranslation(QPointF translation);
    // See PreviewGeometry::magnificationForActualPixels.
    double magnificationFactorForActualPixels(QSizeF fullSize) const;
    const PreviewGeometry &geometry() const { return m_geometry; }

    // Picture pixel under the pointer; (-1, -1) when it is not over the picture.
    QPointF hotSpotPoint() const { return m_hotSpotPoint; }

    void setShowBlownAreas(bool show, int channelMax, const QColor &color);
    void setShowClippedBlackAreas(bool show, int channelMin, const QColor &color);
    // Pulses both clipping maps (opacity 0 to 1 and back in 1.5 s) while on.
    void setClippingAnimated(bool animate);
    void setShowFocusPoints(bool show);
    void setFocusInfoData(const QByteArray &data);
    void setShowGrid(bool show);
    // The grid's line counts and colour; it is laid over the fitted box. Call refreshGrid()
    // after a change.
    GridLayer &gridLayer() { return m_gridLayer; }
    void refreshGrid() { update(); }

    bool isRotationAnimating() const;
    // Halvings or clipping maps of the picture are being made on a worker thread.
    bool isPreparing() const { return m_halving != nullptr || m_clippingMaps.isPreparing(); }

signals:
    void hotSpotPointChanged(QPointF point);
    void transformChanged();
    void mouseDoubleClickedAtImagePoint(QPointF imagePoint);
    void zoomRequested(double amount);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyRotation(bool animated);
    void halveInBackground(const QImage &base);
    void geometryChanged();
    void updateHotSpotPoint(QPointF viewPoint);
    void setHotSpotPoint(QPointF point);
    void updateCursor(QPointF viewPoint);
    void updatePulse();

    QImage m_image;
    ImagePyramid m_picturePyramid;   // what is drawn: the level nearest the screen's resolution
    struct Halving;
    std::shared_ptr<Halving> m_halving;   // the base whose halvings a worker is making
    double m_imageRotationAngle = 0;
    double m_imageUserRotationAngle = 0;
    PreviewGeometry m_geometry;
    QPointF m_hotSpotPoint{-1, -1};
    ClippingMaps m_clippingMaps;
    bool m_clippingAnimated = false;
    double m_clippingOpacity = 1;
    bool m_mapsAfterNextPaint = false;
    bool m_showFocusPoints = false;
    QByteArray m_focusInfoData;
    bool m_showGrid = false;
    GridLayer m_gridLayer;
    QVariantAnimation *m_rotationAnimation = nullptr;
    QVariantAnimation *m_pulseAnimation = nullptr;
    bool m_dragging = false;
    QPointF m_lastDragPoint;
};
