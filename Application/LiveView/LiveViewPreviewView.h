#pragma once

#include "GridLayer.h"
#include "LiveViewGeometry.h"

#include <QImage>
#include <QWidget>

class LiveViewPreviewViewMouseDelegate;

// Shows live-view frames fitted into the view, mirrored and turned as asked, with the
// composition grid and the focus-peaking marks on top. Frames are painted through one
// transform (never rescaled in software); the marks use the same transform, so they stay on
// the frame at every rotation and zoom. Drags are reported to the delegate.
class LiveViewPreviewView : public QWidget
{
    Q_OBJECT
public:
    explicit LiveViewPreviewView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool show);
    bool isFlippedHorizontally() const { return m_geometry.isFlippedHorizontally; }
    void setIsFlippedHorizontally(bool flipped);
    float imageUserRotationAngle() const { return float(m_geometry.rotationDegrees); }
    void setImageUserRotationAngle(float degrees);
    int digitalZoom() const { return int(m_geometry.digitalZoom); }
    void setDigitalZoom(int zoom);
    void setCameraZoom(int zoom);
    // While the camera magnifies, the grid lies behind the picture (hidden).
    void setGridBehindImage(bool behind);
    bool isGridBehindImage() const { return m_gridBehindImage; }
    GridLayer &gridLayer() { return m_gridLayer; }
    void refreshGrid() { update(); }
    // Marks drawn over the frame, in frame pixels (transparent where nothing is marked). Only
    // `markedAreas` of it are drawn (all of it when none are given). Without `repaint` the marks
    // wait for the next frame's painting: a newer frame is then on its way.
    void setPeakingOverlay(const QImage &overlay);
    void setPeakingOverlay(const QImage &overlay, const QList<QRect> &markedAreas, bool repaint = true);
    QImage peakingOverlay() const { return m_peakingOverlay; }

    void setDelegate(LiveViewPreviewViewMouseDelegate *delegate) { m_delegate = delegate; }
    // The geometry of what is shown now.
    LiveViewGeometry geometry() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refreshCursor(QPointF position);
    // The view pixels the picture covers whole under `transform`; empty when it is not turned by
    // quarter turns.
    static QRect coveredRect(const QTransform &transform, QSize imageSize);

    QImage m_image;
    QImage m_peakingOverlay;
    QList<QRect> m_peakingAreas;
    bool m_showGrid = false;
    bool m_gridBehindImage = false;
    LiveViewGeometry m_geometry;
    GridLayer m_gridLayer;
    LiveViewPreviewViewMouseDelegate *m_delegate = nullptr;
    bool m_dragging = false;
    QPointF m_lastDragPosition;
};
