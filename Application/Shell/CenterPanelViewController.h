#pragma once

#include <QTabWidget>

class CameraCollection;
class LiveViewModeViewController;
class PreferenceStore;
class QString;

// The centre panel: the picture under review (tab 0) and the live view (tab 1). The selected
// tab is kept in the preferences; the panel turns to the live view when the active camera
// starts it and back to the picture when it stops.
class CenterPanelViewController : public QTabWidget
{
    Q_OBJECT
public:
    enum Tab { PictureTab = 0, LiveViewTab = 1 };

    // Without a preview view the picture tab shows a placeholder.
    CenterPanelViewController(QWidget *previewView, CameraCollection *collection, PreferenceStore &preferences,
                              QWidget *parent = nullptr);
    // A panel whose tab is kept under `tabPreferenceKey`; `followsLiveView` turns it to the live
    // view when the camera starts one and back when it stops (the main window's panel does).
    CenterPanelViewController(QWidget *previewView, CameraCollection *collection, PreferenceStore &preferences,
                              const QString &tabPreferenceKey, bool followsLiveView, QWidget *parent = nullptr);

    LiveViewModeViewController *liveViewModeViewController() const { return m_liveView; }

private:
    LiveViewModeViewController *m_liveView;
};
