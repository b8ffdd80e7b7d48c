/*
 * Stacks three pages in a QStackedLayout whose indices match PanelId: the placeholder, the image
 * preview and the movie preview. refreshSelectedPanel picks the page from the image model's file
 * path and the movie path, and emits selectedPanelIdChanged only when the page actually changes.
 * An observer of the camera session fades the placeholder's two instruction pairs against each
 * other. Each label's opacity is recorded in a dynamic property, which labelAlpha reads back.
 */
#include "PreviewViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "ImageModel.h"
#include "Localization.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
const char *AlphaProperty = "korvellePlaceholderAlpha";

// Makes a centred, word-wrapped label at the given point size; titles are also bold and carry a
// drop shadow.
QLabel *instructionLabel(QWidget *parent, int pointSize, bool title)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(title);
    label->setFont(font);
    if (title) {
        // Titles carry a shadow that fades with them.
        auto *shadow = new QGraphicsDropShadowEffect(label);
        shadow->setOffset(0, 1);
        shadow->setBlurRadius(2);
        label->setGraphicsEffect(shadow);
    }
    return label;
}

// Opacity is applied through a style sheet built from the palette's text colour. For example,
// alpha 0.2 on an opaque colour gives an #AARRGGBB name whose alpha byte is about 51. Any earlier
// style sheet on the label is replaced.
void setLabelAlpha(QLabel *label, double alpha)
{
    label->setProperty(AlphaProperty, alpha);
    QColor text = label->palette().color(QPalette::WindowText);
    text.setAlphaF(float(alpha));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(text.name(QColor::HexArgb)));
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(label->graphicsEffect()))
        shadow->setColor(QColor::fromRgbF(0, 0, 0, float(alpha)));
}
} // namespace

PreviewViewController::PreviewViewController(QWidget *imagePreview, ImageModel *imageModel, CameraCollection *collection,
                                             QWidget *parent)
    : QWidget(parent)
    , m_imageModel(imageModel)
{
    setObjectName(QStringLiteral("PreviewView"));
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(buildPlaceholder());
    // The order of the addWidget calls fixes the PanelId indices, so a null imagePreview still
    // gets an empty page to keep the movie page at index 2.
    m_pages->addWidget(imagePreview ? imagePreview : new QWidget);
    auto *movie = new QWidget;   // the movie preview's place
    m_pages->addWidget(movie);

    // m_selectedPanelId starts at -1, so the first refresh always switches to a real page.
    connect(m_imageModel, &ImageModel::filePathChanged, this, &PreviewViewController::refreshSelectedPanel);
    refreshSelectedPanel();
    // The observer is parented to this widget, so it lives as long as the view.
    new ActiveCameraPropertyObserver(collection, "isSessionOpened", this,
                                     [this](const QVariant &open) { refreshLabels(open.toBool()); }, true);
}

QWidget *PreviewViewController::buildPlaceholder()
{
    auto *placeholder = new QWidget;
    placeholder->setObjectName(QStringLiteral("previewPlaceholder"));
    auto *layout = new QVBoxLayout(placeholder);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(1);
    m_connectCameraTextLabel = instructionLabel(placeholder, 18, true);
    m_connectCameraTextLabel->setText(LocalizedString("Connect camera instruction"));
    m_connectCameraDetailsTextLabel = instructionLabel(placeholder, 11, false);
    m_connectCameraDetailsTextLabel->setText(LocalizedString("Connect camera instruction details"));
    m_takePictureTextLabel = instructionLabel(placeholder, 18, true);
    m_takePictureTextLabel->setText(LocalizedString("Take picture instruction"));
    m_takePictureDetailsTextLabel = instructionLabel(placeholder, 11, false);
    m_takePictureDetailsTextLabel->setText(LocalizedString("Take picture instruction details"));
    layout->addWidget(m_connectCameraTextLabel);
    layout->addWidget(m_connectCameraDetailsTextLabel);
    layout->addSpacing(18);
    layout->addWidget(m_takePictureTextLabel);
    layout->addWidget(m_takePictureDetailsTextLabel);
    layout->addSpacing(28);
    m_supportedCamerasTextView = new QLabel(placeholder);
    m_supportedCamerasTextView->setObjectName(QStringLiteral("supportedCamerasTextView"));
    m_supportedCamerasTextView->setAlignment(Qt::AlignCenter);
    m_supportedCamerasTextView->setWordWrap(true);
    m_supportedCamerasTextView->setTextFormat(Qt::RichText);
    // When the resource cannot be opened, the camera list simply stays empty.
    QFile list(QStringLiteral(":/Shell/supportedCameras.html"));
    if (list.open(QIODevice::ReadOnly))
        m_supportedCamerasTextView->setText(QString::fromUtf8(list.readAll()));
    layout->addWidget(m_supportedCamerasTextView);
    layout->addStretch(1);
    return placeholder;
}

void PreviewViewController::setMoviePreview(QWidget *moviePreview)
{
    // The new page goes in at index 2 before the old one is removed, which pushes the old page to
    // index 3 and keeps the other pages' indices unchanged. The old page is deleted later, and the
    // current page is set again in case the swap moved it.
    QWidget *old = m_pages->widget(MoviePreviewPanel);
    m_pages->insertWidget(MoviePreviewPanel, moviePreview);
    m_pages->removeWidget(old);
    old->deleteLater();
    m_pages->setCurrentIndex(m_selectedPanelId);
}

void PreviewViewController::setMovieFilePath(const QString &path)
{
    m_movieFilePath = path;
    refreshSelectedPanel();
}

void PreviewViewController::refreshSelectedPanel()
{
    // A picture outranks a movie: with both paths set, the image page is chosen. With neither set,
    // the placeholder is shown.
    const int panel = !m_imageModel->filePath().isEmpty() ? ImagePreviewPanel
                    : !m_movieFilePath.isEmpty()          ? MoviePreviewPanel
                                                          : PlaceholderPanel;
    // Returning early keeps repeated refreshes, such as from setMovieFilePath while a picture is
    // shown, from re-emitting the signal.
    if (panel == m_selectedPanelId)
        return;
    m_selectedPanelId = panel;
    m_pages->setCurrentIndex(panel);
    emit selectedPanelIdChanged(panel);
}

void PreviewViewController::refreshLabels(bool isSessionOpened)
{
    // With a session open, the connect-camera pair dims to 0.2 and the take-picture pair shows at
    // 1.0; without a session it is the reverse.
    for (QLabel *label : {m_connectCameraTextLabel, m_connectCameraDetailsTextLabel})
        setLabelAlpha(label, isSessionOpened ? 0.2 : 1.0);
    for (QLabel *label : {m_takePictureTextLabel, m_takePictureDetailsTextLabel})
        setLabelAlpha(label, isSessionOpened ? 1.0 : 0.2);
}

double PreviewViewController::labelAlpha(const QLabel *label)
{
    // A label that has never been faded has no property, so it reads as 0.0.
    return label->property(AlphaProperty).toDouble();
}
