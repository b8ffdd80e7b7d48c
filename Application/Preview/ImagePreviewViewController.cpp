/*
 * Builds the preview pane: a stack that switches between a placeholder label and the image view,
 * above a toolbar with turn and zoom buttons and the overlay segmented control. Preference
 * observers push overlay switches, clipping thresholds and colours into the view and the segment
 * states, and segment toggles write the switches back. Image model signals drive the picture, the
 * placeholder text, the focus data and the orientation angle, and the view's pointer position goes
 * back to the model. Settings panels are created on first request and then reused.
 */
#include "ImagePreviewViewController.h"

#include "PreviewGeometry.h"

#include "ExtraPreviewLayersSegmentedControl.h"
#include "ImageModel.h"
#include "GridPreferences.h"
#include "GridSettingsPanel.h"
#include "ImagePreviewView.h"
#include "KorvelleAssert.h"
#include "Localization.h"
#include "MutableMetaData.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "PreviewSettingsPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The preference that shows each overlay segment's layer.
QString showKey(int segment)
{
    // Any segment past BlownAreas, including an unknown index, falls to the clipped-blacks key.
    switch (segment) {
    case ExtraPreviewLayersSegmentedControl::FocusPoints: return ShowFocusPointsPreferenceKey;
    case ExtraPreviewLayersSegmentedControl::Grid: return ShowGridPreferenceKey;
    case ExtraPreviewLayersSegmentedControl::BlownAreas: return ShowBlownAreasPreferenceKey;
    default: return ShowClippedBlackAreasPreferenceKey;
    }
}

// Reads an integer preference as an 8-bit channel threshold: 300 becomes 255 and -5 becomes 0.
int channelValue(const PreferenceStore &preferences, const QString &key)
{
    // A threshold outside the 8-bit scale (a hand-edited settings file) is held at its edge.
    return int(std::clamp<qint64>(preferences.integerValue(key), 0, 255));
}
} // namespace

ImagePreviewViewController::ImagePreviewViewController(ImageModel *imageModel, PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent)
    , m_imageModel(imageModel)
    , m_preferences(preferences)
{
    KORVELLE_PARAMETER_ASSERT(imageModel != nullptr);
    setObjectName(QStringLiteral("imagePreviewPanel"));
    m_imagePreviewView = new ImagePreviewView(this);
    m_placeholder = new QLabel(LocalizedString("No picture selected"), this);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    m_placeholder->setMargin(24);
    // Page 0 is the placeholder and page 1 the view; bindImageModel switches between them by
    // widget, not by index.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_imagePreviewView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Stretch factor 1 gives the stack all spare height, so the toolbar keeps its natural height.
    layout->addWidget(m_stack, 1);
    layout->addWidget(buildToolbar());

    connect(m_imagePreviewView, &ImagePreviewView::mouseDoubleClickedAtImagePoint, this,
            &ImagePreviewViewController::mouseDoubleClickedAtImagePoint);
    // Zoom requests are relative: the amount is added to the current factor, so a negative amount
    // zooms out.
    connect(m_imagePreviewView, &ImagePreviewView::zoomRequested, this, [this](double amount) {
        m_imagePreviewView->setMagnificationFactor(m_imagePreviewView->magnificationFactor() + amount);
    });
    // Binding must come after buildToolbar, because both bind steps call into m_overlayControl,
    // which is null until the toolbar exists.
    bindPreferences();
    bindImageModel();
    m_imagePreviewView->setFocus();
}

QWidget *ImagePreviewViewController::buildToolbar()
{
    auto *toolbar = new QWidget(this);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(4, 0, 4, 2);
    // Each button is parented to the toolbar, which is also the connection context, so its click
    // connection ends with the toolbar.
    const auto addButton = [toolbar, row](const char *textKey, const char *tipKey, auto handler) {
        auto *button = new QToolButton(toolbar);
        button->setText(LocalizedString(textKey));
        button->setToolTip(LocalizedString(tipKey));
        QObject::connect(button, &QToolButton::clicked, toolbar, handler);
        row->addWidget(button);
    };
    addButton("Rotate left segment", "Rotate left segment tip", [this] { rotationSegmentPressed(0); });
    addButton("Rotate right segment", "Rotate right segment tip", [this] { rotationSegmentPressed(1); });
    row->addSpacing(12);
    addButton("Zoom in segment", "Zoom in segment tip", [this] { magnificationSegmentPressed(0); });
    addButton("Fit or actual size segment", "Fit or actual size segment tip", [this] { magnificationSegmentPressed(1); });
    addButton("Zoom out segment", "Zoom out segment tip", [this] { magnificationSegmentPressed(2); });
    row->addStretch(1);
    m_overlayControl = new ExtraPreviewLayersSegmentedControl(toolbar);
    row->addWidget(m_overlayControl);
    // The control's alternate state for a segment is stored as that segment's show preference; the
    // observers in bindPreferences then update the view and echo the state back to the control.
    connect(m_overlayControl, &ExtraPreviewLayersSegmentedControl::alternateStateChanged, this,
            [this](int segment, bool on) { m_preferences.setValue(showKey(segment), on); });
    // A plain click opens the matching settings panel; BlownAreas and every other segment share
    // the clipping panel, which edits both blown highlights and clipped blacks.
    connect(m_overlayControl, &ExtraPreviewLayersSegmentedControl::segmentClicked, this, [this](int segment) {
        switch (segment) {
        case ExtraPreviewLayersSegmentedControl::FocusPoints: showFocusPointsHUDWindow(); break;
        case ExtraPreviewLayersSegmentedControl::Grid: showGridHUDWindow(); break;
        default: showBlownAreasHUDWindow(); break;
        }
    });
    return toolbar;
}

void ImagePreviewViewController::bindPreferences()
{
    // Preference to control: each segment's alternate state follows its show key.
    for (int segment = 0; segment < ExtraPreviewLayersSegmentedControl::SegmentCount; ++segment) {
        m_preferences.observe(showKey(segment), this, [this, segment](const QVariant &value) {
            m_overlayControl->setAlternateState(segment, value.toBool());
        }, true);
    }
    // Both clipping lambdas ignore the value passed in and reread all three of their keys, so a
    // change to the switch, the threshold or the colour resends the whole overlay setup.
    const auto blown = [this](const QVariant &) {
        m_imagePreviewView->setShowBlownAreas(m_preferences.boolValue(ShowBlownAreasPreferenceKey),
                                              channelValue(m_preferences, BlownAreasChannelMaxPreferenceKey),
                                              m_preferences.colorValue(BlownAreasColorPreferenceKey));
    };
    const auto clipped = [this](const QVariant &) {
        m_imagePreviewView->setShowClippedBlackAreas(m_preferences.boolValue(ShowClippedBlackAreasPreferenceKey),
                                                     channelValue(m_preferences, ClippedBlackAreasChannelMinPreferenceKey),
                                                     m_preferences.colorValue(ClippedBlackAreasColorPreferenceKey));
    };
    // The trailing flag is true only for the show key, so whatever it triggers happens once per
    // group rather than once per key.
    for (const QString &key : {ShowBlownAreasPreferenceKey, BlownAreasChannelMaxPreferenceKey, BlownAreasColorPreferenceKey})
        m_preferences.observe(key, this, blown, key == ShowBlownAreasPreferenceKey);
    for (const QString &key : {ShowClippedBlackAreasPreferenceKey, ClippedBlackAreasChannelMinPreferenceKey,
                               ClippedBlackAreasColorPreferenceKey})
        m_preferences.observe(key, this, clipped, key == ShowClippedBlackAreasPreferenceKey);
    m_preferences.observe(BlownAreasIsAnimatePreferenceKey, this, [this](const QVariant &value) {
        m_imagePreviewView->setClippingAnimated(value.toBool());
    }, true);
    m_preferences.observe(ShowFocusPointsPreferenceKey, this, [this](const QVariant &value) {
        m_imagePreviewView->setShowFocusPoints(value.toBool());
    }, true);
    m_preferences.observe(ShowGridPreferenceKey, this, [this](const QVariant &value) {
        m_imagePreviewView->setShowGrid(value.toBool());
    }, true);
    // Grid preferences go through the shared helper, which is given the view's grid layer and a
    // callback that makes the view redraw the grid.
    observeGridPreferences(m_preferences, this, m_imagePreviewView->gridLayer(), [this] { m_imagePreviewView->refreshGrid(); });
}

void ImagePreviewViewController::bindImageModel()
{
    const auto imageChanged = [this] {
        // A picture counts as new when its path differs from the last one shown; because the path
        // is cleared whenever the image is null, reopening the same file after a failed load also
        // counts as new (a.jpg shown, its reload fails, a.jpg again gives true).
        const bool isNewPicture = m_imageModel->filePath() != m_shownFilePath;
        m_shownFilePath = m_imageModel->image().isNull() ? QString() : m_imageModel->filePath();
        m_imagePreviewView->setImage(m_imageModel->image(), isNewPicture);
        // A picture that cannot be shown leaves the preview empty, saying which one and why.
        const Error error = m_imageModel->error();
        // Without an error the label shows the hint and is disabled, while an error message is
        // shown enabled, so the two look different.
        m_placeholder->setText(error.isNull() ? LocalizedString("No picture selected") : error.localizedDescription());
        m_placeholder->setEnabled(!error.isNull());
        // The page follows the image alone: an error that comes with a non-null image still shows
        // the picture.
        m_stack->setCurrentWidget(m_imageModel->image().isNull() ? static_cast<QWidget *>(m_placeholder)
                                                                 : m_imagePreviewView);
    };
    const auto focusInfoChanged = [this] {
        m_imagePreviewView->setFocusInfoData(m_imageModel->focusInfoData());
        // The focus-points segment is enabled only when the model has focus data.
        m_overlayControl->setFocusPointsIsEnabled(!m_imageModel->focusInfoData().isEmpty());
    };
    const auto metaDataChanged = [this] {
        // Qt::UniqueConnection stops a metadata object that is reported again from being connected
        // twice, so updateRotationAngle runs once per valuesChanged.
        if (MutableMetaData *metaData = m_imageModel->metaData())
            connect(metaData, &MetaData::valuesChanged, this, &ImagePreviewViewController::updateRotationAngle,
                    Qt::UniqueConnection);
        updateRotationAngle();
    };
    // errorChanged reuses the image handler because the placeholder text and the page shown depend
    // on both the image and the error.
    connect(m_imageModel, &ImageModel::imageChanged, this, imageChanged);
    connect(m_imageModel, &ImageModel::errorChanged, this, imageChanged);
    connect(m_imageModel, &ImageModel::focusInfoDataChanged, this, focusInfoChanged);
    connect(m_imageModel, &ImageModel::metaDataChanged, this, metaDataChanged);
    connect(m_imagePreviewView, &ImagePreviewView::hotSpotPointChanged, m_imageModel, &ImageModel::setHotSpotPoint);
    // Running the three handlers once brings the new view in line with whatever the model already
    // holds.
    imageChanged();
    focusInfoChanged();
    metaDataChanged();
}

void ImagePreviewViewController::updateRotationAngle()
{
    const MutableMetaData *metaData = m_imageModel->metaData();
    // Without metadata the orientation angle falls back to 0, the picture as stored.
    m_imagePreviewView->setImageRotationAngle(metaData ? metaData->degreesToRotate().toDouble() : 0.0);
}

bool ImagePreviewViewController::isShowingPlaceholder() const
{
    return m_stack->currentWidget() == m_placeholder;
}

QString ImagePreviewViewController::placeholderText() const
{
    return m_placeholder->text();
}

QSizeF ImagePreviewViewController::fullImageSize() const
{
    // The model's size is preferred to its image's pixel size, so actual pixels refer to the full
    // picture when the two differ, for example 6000 x 4000 against a 1500 x 1000 image; an empty
    // model size falls back to the image's own size.
    const QSizeF size = m_imageModel->imageSize();
    return size.isEmpty() ? QSizeF(m_imageModel->image().size()) : size;
}

void ImagePreviewViewController::zoomImageToFit()
{
    // Fit is magnification 1 with no pan.
    m_imagePreviewView->setMagnificationFactor(1);
    m_imagePreviewView->setTranslation({});
}

void ImagePreviewViewController::zoomImageToActualSize()
{
    m_imagePreviewView->setMagnificationFactor(m_imagePreviewView->magnificationFactorForActualPixels(fullImageSize()));
}

void ImagePreviewViewController::zoomImageIn()
{
    // Steps add rather than multiply: from 1.0, two steps in give 1.4.
    m_imagePreviewView->setMagnificationFactor(m_imagePreviewView->magnificationFactor() + ZoomStep);
}

void ImagePreviewViewController::zoomImageOut()
{
    m_imagePreviewView->setMagnificationFactor(m_imagePreviewView->magnificationFactor() - ZoomStep);
}

bool ImagePreviewViewController::isImageZoomedToFit() const
{
    // Exact comparison: any other factor, however close, does not count as fit.
    return m_imagePreviewView->magnificationFactor() == 1.0;
}

bool ImagePreviewViewController::isImageZoomedToActualSize() const
{
    // A picture smaller than half the view stops at the zoom floor on its way to actual pixels:
    // that is where the toggle puts it, so that is its actual size here.
    const double actual = m_imagePreviewView->magnificationFactorForActualPixels(fullImageSize());
    // For example, an actual-pixels factor of 0.3 is stored by the view as 0.5, so the comparison
    // is made against 0.5.
    return m_imagePreviewView->magnificationFactor() == qMax(actual, PreviewGeometry::MinimumMagnification);
}

void ImagePreviewViewController::rotateImageLeft()
{
    // Positive angles turn counter-clockwise on screen, so left adds 90 and right subtracts 90;
    // the angle is not wrapped here.
    m_imagePreviewView->setImageUserRotationAngle(m_imagePreviewView->imageUserRotationAngle() + 90);
}

void ImagePreviewViewController::rotateImageRight()
{
    m_imagePreviewView->setImageUserRotationAngle(m_imagePreviewView->imageUserRotationAngle() - 90);
}

void ImagePreviewViewController::rotationSegmentPressed(int tag)
{
    // Tags other than 0 and 1 do nothing.
    if (tag == 0)
        rotateImageLeft();
    else if (tag == 1)
        rotateImageRight();
}

void ImagePreviewViewController::magnificationSegmentPressed(int tag)
{
    switch (tag) {
    case 0: zoomImageIn(); break;
    case 1: toggleFitAndActualPixels(); break;
    case 2: zoomImageOut(); break;
    // Any other tag is reported through KorvelleAssert and changes nothing.
    default: KorvelleAssert::report(QStringLiteral("Unknown segment tag"), Q_FUNC_INFO, __FILE__, __LINE__);
    }
}

void ImagePreviewViewController::toggleFitAndActualPixels()
{
    // Any zoom other than actual size, fit or a manual zoom alike, goes to actual size; only
    // actual size goes back to fit.
    if (isImageZoomedToActualSize())
        zoomImageToFit();
    else
        zoomImageToActualSize();
}

void ImagePreviewViewController::mouseDoubleClickedAtImagePoint(QPointF imagePoint)
{
    // Actual pixels centred on the clicked spot (at fit the clamp brings the pan back to 0).
    toggleFitAndActualPixels();
    // The centring pan is computed after the toggle, so it uses the new magnification.
    m_imagePreviewView->setTranslation(m_imagePreviewView->geometry().translationCentering(imagePoint));
}

PreviewSettingsPanel *ImagePreviewViewController::makePanel(const char *titleKey)
{
    // Panels are children of the controller, so Qt deletes them with it.
    return new PreviewSettingsPanel(LocalizedString(titleKey), m_preferences, this);
}

void ImagePreviewViewController::showFocusPointsHUDWindow()
{
    // Built on first use and kept, so later clicks reopen the same panel.
    if (!m_focusPointsHudWindow) {
        m_focusPointsHudWindow = makePanel("Focus points panel title");
        m_focusPointsHudWindow->addCheckBox(ShowFocusPointsPreferenceKey, LocalizedString("Show focus points"));
    }
    m_focusPointsHudWindow->present();
}

void ImagePreviewViewController::showBlownAreasHUDWindow()
{
    if (!m_blownAreasHudWindow) {
        PreviewSettingsPanel *panel = makePanel("Clipping panel title");
        panel->addCheckBox(ShowBlownAreasPreferenceKey, LocalizedString("Show blown highlights"));
        // The 0 to 255 spin range matches the clamp that channelValue applies when reading.
        panel->addNumber(BlownAreasChannelMaxPreferenceKey, LocalizedString("Blown highlights threshold"), 0, 255);
        panel->addColor(BlownAreasColorPreferenceKey, LocalizedString("Blown highlights color"));
        panel->addCheckBox(ShowClippedBlackAreasPreferenceKey, LocalizedString("Show clipped blacks"));
        panel->addNumber(ClippedBlackAreasChannelMinPreferenceKey, LocalizedString("Clipped blacks threshold"), 0, 255);
        panel->addColor(ClippedBlackAreasColorPreferenceKey, LocalizedString("Clipped blacks color"));
        panel->addCheckBox(BlownAreasIsAnimatePreferenceKey, LocalizedString("Pulse clipping maps"));
        m_blownAreasHudWindow = panel;
    }
    m_blownAreasHudWindow->present();
}

void ImagePreviewViewController::showGridHUDWindow()
{
    // The grid panel is its own class, so it is brought forward by hand in the same three steps as
    // present().
    if (!m_gridHudWindow)
        m_gridHudWindow = new GridSettingsPanel(m_preferences, this);
    m_gridHudWindow->show();
    m_gridHudWindow->raise();
    m_gridHudWindow->activateWindow();
}
