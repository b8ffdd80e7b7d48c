#pragma once

#include <QWidget>

class CameraCollection;
class ImageModel;
class QLabel;
class QStackedLayout;

// The picture tab of a window: the picture under review, else the movie under review (in the
// movie panel given by setMoviePreview), or, with nothing to show, a
// placeholder with two steps (connect a camera, take a picture) and the cameras Korvelle works
// with. The step to do next is the prominent one: with a camera connected the first step is
// dimmed and the second shown in full, without one the reverse.
class PreviewViewController : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selectedPanelId READ selectedPanelId NOTIFY selectedPanelIdChanged)
public:
    enum PanelId { PlaceholderPanel = 0, ImagePreviewPanel = 1, MoviePreviewPanel = 2 };

    // `imagePreview` is shown for a picture (the controller takes it over).
    PreviewViewController(QWidget *imagePreview, ImageModel *imageModel, CameraCollection *collection,
                          QWidget *parent = nullptr);

    int selectedPanelId() const { return m_selectedPanelId; }
    // The movie preview, shown while a movie is under review (see setMovieFilePath).
    void setMoviePreview(QWidget *moviePreview);
    // The movie under review (empty when none); a picture under review comes first.
    void setMovieFilePath(const QString &path);

    QLabel *connectCameraTextLabel() const { return m_connectCameraTextLabel; }
    QLabel *connectCameraDetailsTextLabel() const { return m_connectCameraDetailsTextLabel; }
    QLabel *takePictureTextLabel() const { return m_takePictureTextLabel; }
    QLabel *takePictureDetailsTextLabel() const { return m_takePictureDetailsTextLabel; }
    QLabel *supportedCamerasTextView() const { return m_supportedCamerasTextView; }
    // The opacity a placeholder label is drawn with: 1.0 for the step to do next, 0.2 otherwise.
    static double labelAlpha(const QLabel *label);

signals:
    void selectedPanelIdChanged(int panelId);

private:
    QWidget *buildPlaceholder();
    void refreshSelectedPanel();
    void refreshLabels(bool isSessionOpened);

    ImageModel *m_imageModel;
    QStackedLayout *m_pages = nullptr;
    QString m_movieFilePath;
    int m_selectedPanelId = -1;
    QLabel *m_connectCameraTextLabel = nullptr;
    QLabel *m_connectCameraDetailsTextLabel = nullptr;
    QLabel *m_takePictureTextLabel = nullptr;
    QLabel *m_takePictureDetailsTextLabel = nullptr;
    QLabel *m_supportedCamerasTextView = nullptr;
};
