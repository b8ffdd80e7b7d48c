#pragma once

#include <QObject>
#include <functional>

class ActiveCameraPropertyObserver;
class CameraCollection;
class HistogramViewController;
class ImageMetaDataViewController;
class ImageModel;
class ImagePreviewViewController;
class MainWindowController;
class PreferenceStore;
class QAction;
class RightPanelViewController;

// Puts the picture under review into the main window: the preview for the centre's picture tab,
// the metadata above the histogram with its colour readout in the right panel (the live view's
// histogram while the live-view tab is shown), the view menu's zoom, turn and overlay-panel
// commands on the preview.
class PictureReviewPanels : public QObject
{
    Q_OBJECT
public:
    PictureReviewPanels(ImageModel *imageModel, PreferenceStore &preferences, MainWindowController *window,
                        QObject *parent = nullptr);

    ImagePreviewViewController *imagePreviewViewController() const { return m_preview; }
    HistogramViewController *histogramViewController() const { return m_histogram; }
    ImageMetaDataViewController *imageMetaDataViewController() const { return m_metaData; }
    RightPanelViewController *rightPanelViewController() const { return m_rightPanel; }

    // The histogram panel follows the active camera's live-view frames while the live-view tab
    // is shown.
    void followLiveView(CameraCollection *collection);

private:
    void connectMenu();
    // The action runs `command` on the preview (only while the picture tab is shown, if asked).
    void route(QAction *action, std::function<void()> command, bool pictureTabOnly = false);
    bool isPictureTabShown() const;
    void updateLiveViewHistogram();

    ImageModel *m_imageModel;
    PreferenceStore &m_preferences;
    MainWindowController *m_window;
    ImagePreviewViewController *m_preview;
    HistogramViewController *m_histogram;
    ImageMetaDataViewController *m_metaData;
    RightPanelViewController *m_rightPanel;
    ActiveCameraPropertyObserver *m_liveViewFrames = nullptr;
};
