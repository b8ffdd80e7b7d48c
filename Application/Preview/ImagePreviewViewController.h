#pragma once

#include <QWidget>

class ExtraPreviewLayersSegmentedControl;
class GridSettingsPanel;
class ImageModel;
class ImagePreviewView;
class PreferenceStore;
class PreviewSettingsPanel;
class QLabel;
class QStackedWidget;

// The picture tab: the preview of the image model's picture with its toolbar (turn, zoom and
// the overlay buttons) and the floating settings panels of the overlays. The view follows the
// image model and the overlay preferences; the pointer's picture pixel goes back to the model,
// which samples the colour for the readout. A picture that cannot be shown leaves the preview
// empty with the image model's error (the file's name and the reason) in its place.
class ImagePreviewViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr double ZoomStep = 0.2;

    ImagePreviewViewController(ImageModel *imageModel, PreferenceStore &preferences, QWidget *parent = nullptr);

    ImagePreviewView *imagePreviewView() const { return m_imagePreviewView; }
    ExtraPreviewLayersSegmentedControl *overlayControl() const { return m_overlayControl; }
    bool isShowingPlaceholder() const;
    // What the empty preview says: the hint to choose a picture, or why the chosen one is not shown.
    QString placeholderText() const;

    void zoomImageToFit();
    void zoomImageToActualSize();
    void zoomImageIn();
    void zoomImageOut();
    bool isImageZoomedToFit() const;
    bool isImageZoomedToActualSize() const;
    void rotateImageLeft();
    void rotateImageRight();

    // Toolbar segments: rotation 0 left, 1 right (others ignored); magnification 0 in,
    // 1 fit / actual pixels, 2 out (others are a programming error).
    void rotationSegmentPressed(int tag);
    void magnificationSegmentPressed(int tag);

    void showFocusPointsHUDWindow();
    void showBlownAreasHUDWindow();
    void showGridHUDWindow();

private:
    QWidget *buildToolbar();
    void bindPreferences();
    void bindImageModel();
    void toggleFitAndActualPixels();
    void mouseDoubleClickedAtImagePoint(QPointF imagePoint);
    QSizeF fullImageSize() const;
    void updateRotationAngle();
    PreviewSettingsPanel *makePanel(const char *titleKey);

    ImageModel *m_imageModel;
    PreferenceStore &m_preferences;
    ImagePreviewView *m_imagePreviewView = nullptr;
    QStackedWidget *m_stack = nullptr;
    QString m_shownFilePath;   // the file whose picture the view shows
    QLabel *m_placeholder = nullptr;
    ExtraPreviewLayersSegmentedControl *m_overlayControl = nullptr;
    PreviewSettingsPanel *m_focusPointsHudWindow = nullptr;
    PreviewSettingsPanel *m_blownAreasHudWindow = nullptr;
    GridSettingsPanel *m_gridHudWindow = nullptr;
};
