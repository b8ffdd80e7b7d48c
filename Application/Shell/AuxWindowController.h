#pragma once

#include <QString>
#include <QWidget>

class CameraCollection;
class CenterPanelViewController;
class ImageModel;
class ImagePreviewViewController;
class PreferenceStore;
class PreviewViewController;

// The auxiliary window for a second screen: its own picture preview and live view in two tabs
// (the selected one kept in "selectedAuxPreviewPanelTab"), titled with the connected camera.
// The application shows it while "IsAuxWindowVisible" is true; closing it by hand stores false.
// Its place on the screens is kept across runs.
class AuxWindowController : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString cameraConnectedTitlePart READ cameraConnectedTitlePart NOTIFY cameraConnectedTitlePartChanged)
public:
    AuxWindowController(ImageModel *imageModel, CameraCollection *collection, PreferenceStore &preferences,
                        QWidget *parent = nullptr);

    void setActiveCameraName(const QString &name);
    QString cameraConnectedTitlePart() const { return m_cameraConnectedTitlePart; }

    CenterPanelViewController *centerPanelViewController() const { return m_centerPanel; }
    PreviewViewController *previewViewController() const { return m_previewViewController; }
    ImagePreviewViewController *imagePreviewViewController() const { return m_imagePreview; }

    // Shows the window (at its kept place) or hides it, as the preference says.
    void setWindowShown(bool shown);

signals:
    void cameraConnectedTitlePartChanged();
    // The user closed the window.
    void windowClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void keepGeometry();

    PreferenceStore &m_preferences;
    ImagePreviewViewController *m_imagePreview;
    PreviewViewController *m_previewViewController;
    CenterPanelViewController *m_centerPanel;
    QString m_cameraConnectedTitlePart;
    bool m_geometryRestored = false;
};
