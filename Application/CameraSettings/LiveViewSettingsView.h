#pragma once

#include <QWidget>

class CameraCollection;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QPushButton;

// The live-view pane: start and stop, the six focus steps (segment tags 0 to 5, from the
// largest step towards near to the largest towards far), the 1x/5x/10x zoom, the
// depth-of-field preview and the live-view AF mode. The buttons only signal; the settings
// panel acts on them. Focus, zoom and preview are offered while live view runs.
class LiveViewSettingsView : public QWidget
{
    Q_OBJECT
public:
    explicit LiveViewSettingsView(CameraCollection *collection, QWidget *parent = nullptr);

    QPushButton *startButton() const { return m_start; }
    QPushButton *stopButton() const { return m_stop; }
    QButtonGroup *focusSegments() const { return m_focus; }
    QButtonGroup *zoomSegments() const { return m_zoom; }
    QCheckBox *depthOfFieldPreviewBox() const { return m_depthOfFieldPreview; }

signals:
    void startRequested();
    void stopRequested();
    void focusRequested(int tag);

private:
    void refresh();

    CameraCollection *m_collection;
    QPushButton *m_start;
    QPushButton *m_stop;
    QButtonGroup *m_focus;
    QButtonGroup *m_zoom;
    QCheckBox *m_depthOfFieldPreview;
    QWidget *m_focusRow;
    QWidget *m_zoomRow;
};
