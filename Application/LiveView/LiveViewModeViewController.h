#pragma once

#include "FocusPeaking.h"
#include "LiveViewPreviewViewMouseDelegate.h"

#include <QPointF>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class CameraCollection;
class CameraModel;
class FocusAnalysisRunner;
class GridSettingsPanel;
class LiveViewPreviewView;
class PreferenceStore;
class QLabel;
class QStackedLayout;
class ToolBarRows;
class QAction;

// The live-view panel: the active camera's frames in a LiveViewPreviewView with its toolbar
// (rotation, camera zoom, focus steps, grid, focus peaking and the sharpness figure), or, while
// no live view runs, hint lines and the cameras that offer live view. Dragging the picture
// moves the camera's magnified area.
class LiveViewModeViewController : public QWidget, public LiveViewPreviewViewMouseDelegate
{
    Q_OBJECT
public:
    LiveViewModeViewController(CameraCollection *collection, PreferenceStore &preferences, QWidget *parent = nullptr);
    ~LiveViewModeViewController() override;

    LiveViewPreviewView *liveViewPreviewView() const { return m_liveViewPreviewView; }
    void rotateLiveImageLeft();
    void rotateLiveImageRight();
    // Toolbar rotation control: tag 0 turns left, 1 right, others nothing.
    void rotationControlPressed(int tag);
    void showGridHUDWindow();
    QPointF accumulatedEvfZoomPositionPoint() const { return m_accumulatedEvfZoomPositionPoint; }
    // The latest sharpness figure (0 before the first analysed frame).
    double sharpness() const { return m_sharpness; }
    // The hint lines are shown (no frame to show).
    bool isShowingHints() const;

    void liveViewPreviewViewWillStartDragging(LiveViewPreviewView *view) override;
    void liveViewPreviewViewDraggedDistance(LiveViewPreviewView *view, double dx, double dy) override;
    void liveViewPreviewViewDidEndDragging(LiveViewPreviewView *view) override;

signals:
    void sharpnessChanged(double sharpness);

protected:
    // A hidden panel (a tab not shown, the second screen's window closed) takes no frames and
    // analyses none; shown again, it takes the latest.
    void showEvent(QShowEvent *event) override;

private:
    CameraModel *activeCamera() const;
    void buildToolbar();
    QWidget *buildHints();
    QWidget *buildStatusLine();
    void observeCamera();
    void observePreferences();
    void evfImageDidChange(const QImage &image);
    void evfZoomDidChange(const QVariant &zoom);
    void refreshLabels(bool isSessionOpened);
    void focusAnalysisDidFinish(const FocusPeaking::Result &result);
    void refreshControls();

    CameraCollection *m_collection;
    PreferenceStore &m_preferences;
    LiveViewPreviewView *m_liveViewPreviewView = nullptr;
    ToolBarRows *m_liveViewToolbarView = nullptr;
    QPointer<GridSettingsPanel> m_gridHudWindow;
    QPointF m_accumulatedEvfZoomPositionPoint;
    QLabel *m_supportedCamerasTextView = nullptr;
    QLabel *m_connectCameraTextLabel = nullptr;
    QLabel *m_connectCameraDetailsTextLabel = nullptr;
    QLabel *m_startLiveViewTextLabel = nullptr;
    QLabel *m_startLiveViewDetailsTextLabel = nullptr;
    QLabel *m_sharpnessLabel = nullptr;
    QLabel *m_frameRateLabel = nullptr;
    QStackedLayout *m_pages = nullptr;
    QAction *m_gridAction = nullptr;
    QAction *m_peakingAction = nullptr;
    QAction *m_peakingColorAction = nullptr;
    QList<QAction *> m_cameraActions;
    FocusAnalysisRunner *m_focusAnalysis = nullptr;
    double m_sharpness = 0;
    qint64 m_analyzedFrameKey = 0;
    QElapsedTimer m_frameClock; // since the last frame arrived
    qint64 m_frameInterval = -1; // ms between the last two frames, -1 before the second
};
