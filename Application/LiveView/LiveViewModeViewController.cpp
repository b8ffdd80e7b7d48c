/*
 * The live-view panel: a toolbar whose actions write preferences or send zoom, focus and
 * depth-of-field commands to the active camera, a stacked page showing hints until a frame arrives
 * and the picture after it, and a status line with sharpness and frame rate. Camera properties
 * arrive through ActiveCameraPropertyObserver callbacks and settings through PreferenceStore
 * observers. Each frame goes to the preview view and, when peaking or the sharpness figure is on,
 * to a FocusAnalysisRunner whose results return in focusAnalysisDidFinish. Drags on the preview
 * become moves of the camera's magnified area through LiveViewGeometry.
 */
#include "LiveViewModeViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraBackendChoice.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "ColorArchiver.h"
#include "FocusAnalysisRunner.h"
#include "GridPreferences.h"
#include "GridSettingsPanel.h"
#include "LiveViewPreviewView.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "ToolBarRows.h"

#include <QAction>
#include <QColorDialog>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// These indices match the order in which the constructor adds the pages: hints first, then the
// picture.
enum Page { HintsPage = 0, PicturePage = 1 };

// The drop shadow is stored as the label's graphics effect so that setEmphasised can find it and
// fade it.
QLabel *hintLabel(QWidget *parent, int pointSize, bool bold)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(2);
    label->setGraphicsEffect(shadow);
    return label;
}

// A hint line at full strength or faded, its text and shadow alike.
void setEmphasised(QLabel *label, bool emphasised)
{
    const double alpha = emphasised ? 1.0 : 0.2;
    QColor text = label->palette().color(QPalette::WindowText);
    text.setAlphaF(float(alpha));
    // The colour goes through a style sheet in HexArgb form so that its alpha is kept; the base
    // colour is the palette's window text.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(text.name(QColor::HexArgb)));
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(label->graphicsEffect()))
        shadow->setColor(QColor::fromRgbF(0, 0, 0, float(alpha)));
}

QIcon colorSwatch(const QColor &color)
{
    QPixmap swatch(16, 16);
    // An invalid stored colour shows as a red swatch.
    swatch.fill(color.isValid() ? color : QColor(Qt::red));
    return QIcon(swatch);
}
} // namespace

LiveViewModeViewController::LiveViewModeViewController(CameraCollection *collection, PreferenceStore &preferences,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("liveViewModeView"));
    m_liveViewPreviewView = new LiveViewPreviewView(this);
    // The controller receives the preview's drag callbacks as its delegate.
    m_liveViewPreviewView->setDelegate(this);
    m_focusAnalysis = new FocusAnalysisRunner(this);
    connect(m_focusAnalysis, &FocusAnalysisRunner::frameAnalyzed, this, &LiveViewModeViewController::focusAnalysisDidFinish);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must run before the next line, since it creates m_liveViewToolbarView.
    buildToolbar();
    layout->addWidget(m_liveViewToolbarView);
    auto *pages = new QWidget(this);
    m_pages = new QStackedLayout(pages);
    m_pages->addWidget(buildHints());
    m_pages->addWidget(m_liveViewPreviewView);
    layout->addWidget(pages, 1);
    layout->addWidget(buildStatusLine());

    // Runs after the toolbar and status line exist, because the preference observers touch their
    // actions and labels.
    observePreferences();
    observeCamera();
}

LiveViewModeViewController::~LiveViewModeViewController()
{
    // The panel is created with window() rather than this widget passed in, so it is deleted here
    // explicitly.
    if (m_gridHudWindow)
        delete m_gridHudWindow;
}

CameraModel *LiveViewModeViewController::activeCamera() const
{
    // Null without a collection or without an active camera; every camera action checks for that.
    return m_collection ? m_collection->activeCamera().get() : nullptr;
}

void LiveViewModeViewController::buildToolbar()
{
    // Groups side by side in a wide panel, on further rows in a narrow one: the picture's turn
    // and mirror, the camera's zoom, its focus, the grid and focus peaking.
    m_liveViewToolbarView = new ToolBarRows(this);
    m_liveViewToolbarView->setObjectName(QStringLiteral("liveViewToolbarView"));
    QToolBar *bar = nullptr;
    // Each call starts a new toolbar group, and the add calls that follow fill it; bar is captured
    // by reference so add always uses the latest group.
    const auto startGroup = [this, &bar](const char *name) {
        bar = new QToolBar;
        bar->setObjectName(QString::fromLatin1(name));
        m_liveViewToolbarView->addToolBar(bar);
    };
    const auto add = [&bar](const char *textKey, const char *toolTipKey, auto slot) {
        QAction *action = bar->addAction(LocalizedString(textKey), slot);
        action->setToolTip(LocalizedString(toolTipKey));
        return action;
    };
    startGroup("liveViewPictureTools");
    add("Rotate live view left", "Rotate live view left tooltip", [this] { rotationControlPressed(0); });
    add("Rotate live view right", "Rotate live view right tooltip", [this] { rotationControlPressed(1); });
    QAction *mirror = add("Mirror live view", "Mirror live view tooltip", [this](bool on) {
        m_preferences.setValue(IsLiveViewImageFlippedHorizontallyPreferenceKey, on);
    });
    mirror->setCheckable(true);
    mirror->setObjectName(QStringLiteral("mirrorAction"));
    // The checked state follows the preference, so a change made elsewhere shows on the button
    // too.
    m_preferences.observe(IsLiveViewImageFlippedHorizontallyPreferenceKey, mirror,
                          [mirror](const QVariant &value) { mirror->setChecked(value.toBool()); }, true);

    startGroup("liveViewZoomTools");

    const struct { const char *text; const char *toolTip; int zoom; } zooms[] = {
        {"Live view zoom fit", "Live view zoom fit tooltip", kEdsEvfZoom_Fit},
        {"Live view zoom 5x", "Live view zoom 5x tooltip", kEdsEvfZoom_x5},
        {"Live view zoom 10x", "Live view zoom 10x tooltip", kEdsEvfZoom_x10}};
    for (const auto &zoom : zooms) {
        // Camera actions are collected so that refreshControls can enable them only while live
        // view is active.
        m_cameraActions << add(zoom.text, zoom.toolTip, [this, factor = zoom.zoom] {
            if (CameraModel *camera = activeCamera())
                camera->changeEvfZoom(factor);
        });
    }

    startGroup("liveViewFocusTools");
    // Closer steps point left, further steps right; the longer the arrow, the larger the step.
    const char *stepToolTips[] = {"Focus large step closer", "Focus medium step closer", "Focus small step closer",
                                  "Focus small step further", "Focus medium step further", "Focus large step further"};
    for (int tag = 0; tag < 6; ++tag) {
        // The arrow count gives the step size: tags 0–2 show "<<<", "<<", "<", and tags 3–5 show
        // ">", ">>", ">>>". The camera receives 10 + tag, so 10 to 15.
        QAction *step = bar->addAction(QString(tag < 3 ? 3 - tag : tag - 2, QLatin1Char(tag < 3 ? '<' : '>')), [this, tag] {
            if (CameraModel *camera = activeCamera())
                camera->changeFocusInLiveViewMode(10 + tag);
        });
        step->setToolTip(LocalizedString(stepToolTips[tag]));
        step->setObjectName(QStringLiteral("focusStep%1").arg(tag));
        m_cameraActions << step;
    }
    QAction *depthOfField = add("Depth of field preview", "Depth of field preview tooltip", [this](bool on) {
        if (CameraModel *camera = activeCamera())
            camera->changeEvfDepthOfFieldPreview(on ? 1 : 0);
    });
    depthOfField->setCheckable(true);
    m_cameraActions << depthOfField;
    // The checkbox follows the camera's property; an invalid or zero value unchecks it.
    new ActiveCameraPropertyObserver(m_collection, "evfDepthOfFieldPreview", depthOfField, [depthOfField](const QVariant &v) {
        depthOfField->setChecked(v.isValid() && v.toInt() != 0);
    }, true);

    startGroup("liveViewFocusAids");

    // The checked state is set back from the preference in observePreferences.
    m_gridAction = add("Grid", "Grid tooltip", [this](bool on) { m_preferences.setValue(ShowGridPreferenceKey, on); });
    m_gridAction->setCheckable(true);
    add("Grid settings", "Grid settings tooltip", [this] { showGridHUDWindow(); });
    m_peakingAction = add("Focus peaking", "Focus peaking tooltip", [this](bool on) {
        m_preferences.setValue(LiveViewFocusPeakingIsOnPreferenceKey, on);
    });
    m_peakingAction->setCheckable(true);
    m_peakingAction->setObjectName(QStringLiteral("focusPeakingAction"));
    // The dialog starts from the stored colour; cancelling gives an invalid colour and nothing is
    // stored, otherwise the colour is saved in ColorArchiver's archived form.
    m_peakingColorAction = add("Focus peaking colour", "Focus peaking colour tooltip", [this] {
        const QColor chosen = QColorDialog::getColor(m_preferences.colorValue(LiveViewFocusPeakingColorPreferenceKey), this,
                                                     LocalizedString("Focus peaking colour"));
        if (chosen.isValid())
            m_preferences.setValue(LiveViewFocusPeakingColorPreferenceKey, ColorArchiver::archivedDataWithColor(chosen));
    });
}

QWidget *LiveViewModeViewController::buildStatusLine()
{
    auto *line = new QWidget(this);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 2, 8, 2);
    m_sharpnessLabel = new QLabel(line);
    m_sharpnessLabel->setObjectName(QStringLiteral("sharpnessLabel"));
    m_sharpnessLabel->setToolTip(LocalizedString("Sharpness tooltip"));
    QFont bold = m_sharpnessLabel->font();
    bold.setBold(true);
    m_sharpnessLabel->setFont(bold);
    layout->addWidget(m_sharpnessLabel);
    layout->addStretch(1);
    m_frameRateLabel = new QLabel(line);
    layout->addWidget(m_frameRateLabel);
    return line;
}

QWidget *LiveViewModeViewController::buildHints()
{
    auto *hints = new QWidget(this);
    auto *layout = new QVBoxLayout(hints);
    layout->addStretch(1);
    m_connectCameraTextLabel = hintLabel(hints, 18, true);
    m_connectCameraTextLabel->setText(LocalizedString("Connect camera hint"));
    m_connectCameraDetailsTextLabel = hintLabel(hints, 11, false);
    // With a named port, the details text names it; otherwise the general hint is shown.
    const QString port = CameraBackendChoice::namedPort();
    m_connectCameraDetailsTextLabel->setText(port.isEmpty() ? LocalizedString("Connect camera hint details")
                                                            : LocalizedString("Connect camera at a port hint details").arg(port));
    m_startLiveViewTextLabel = hintLabel(hints, 18, true);
    m_startLiveViewTextLabel->setText(LocalizedString("Start live view hint"));
    m_startLiveViewDetailsTextLabel = hintLabel(hints, 11, false);
    m_startLiveViewDetailsTextLabel->setText(LocalizedString("Start live view hint details"));
    for (QLabel *label : {m_connectCameraTextLabel, m_connectCameraDetailsTextLabel, m_startLiveViewTextLabel,
                          m_startLiveViewDetailsTextLabel})
        layout->addWidget(label);
    layout->addSpacing(24);
    m_supportedCamerasTextView = new QLabel(hints);
    m_supportedCamerasTextView->setObjectName(QStringLiteral("supportedCamerasTextView"));
    m_supportedCamerasTextView->setAlignment(Qt::AlignCenter);
    m_supportedCamerasTextView->setWordWrap(true);
    // If the resource cannot be opened, the label simply stays empty.
    QFile list(QStringLiteral(":/LiveView/supportedCamerasLiveView.html"));
    if (list.open(QIODevice::ReadOnly))
        m_supportedCamerasTextView->setText(QString::fromUtf8(list.readAll()));
    layout->addWidget(m_supportedCamerasTextView);
    layout->addStretch(1);
    return hints;
}

void LiveViewModeViewController::observeCamera()
{
    new ActiveCameraPropertyObserver(m_collection, "evfImage", this,
                                     [this](const QVariant &image) { evfImageDidChange(image.value<QImage>()); }, true);
    // Every zoom report counts: from 5x to 10x the camera stays zoomed, yet the picture must
    // be magnified on screen.
    new ActiveCameraPropertyObserver(m_collection, "evfZoom", this,
                                     [this](const QVariant &zoom) { evfZoomDidChange(zoom); }, true);
    // The session state decides which pair of hints is at full strength.
    new ActiveCameraPropertyObserver(m_collection, "isSessionOpened", this,
                                     [this](const QVariant &open) { refreshLabels(open.toBool()); }, true);
    new ActiveCameraPropertyObserver(m_collection, "isLiveViewModeActive", this,
                                     [this](const QVariant &) { refreshControls(); }, true);
    // An invalid or non-positive rate clears the label; for example, 29.97 shows as "30.0 fps".
    new ActiveCameraPropertyObserver(m_collection, "evfFrameRate", this, [this](const QVariant &rate) {
        m_frameRateLabel->setText(rate.toDouble() > 0 ? LocalizedString("%1 fps").arg(rate.toDouble(), 0, 'f', 1)
                                                      : QString());
    }, true);
}

void LiveViewModeViewController::observePreferences()
{
    m_preferences.observe(ShowGridPreferenceKey, this, [this](const QVariant &show) {
        m_liveViewPreviewView->setShowGrid(show.toBool());
        m_gridAction->setChecked(show.toBool());
    }, true);
    observeGridPreferences(m_preferences, this, m_liveViewPreviewView->gridLayer(),
                           [this] { m_liveViewPreviewView->refreshGrid(); });
    m_preferences.observe(IsLiveViewImageFlippedHorizontallyPreferenceKey, this, [this](const QVariant &flipped) {
        m_liveViewPreviewView->setIsFlippedHorizontally(flipped.toBool());
    }, true);
    // Turning peaking off removes the marks at once; turning it on waits for the next analysed
    // frame.
    m_preferences.observe(LiveViewFocusPeakingIsOnPreferenceKey, this, [this](const QVariant &on) {
        m_peakingAction->setChecked(on.toBool());
        if (!on.toBool())
            m_liveViewPreviewView->setPeakingOverlay({});
    }, true);
    // The passed value is ignored: colorValue decodes the stored archive into a colour.
    m_preferences.observe(LiveViewFocusPeakingColorPreferenceKey, this, [this](const QVariant &) {
        m_peakingColorAction->setIcon(colorSwatch(m_preferences.colorValue(LiveViewFocusPeakingColorPreferenceKey)));
    }, true);
    m_preferences.observe(LiveViewShowsSharpnessPreferenceKey, this, [this](const QVariant &shown) {
        m_sharpnessLabel->setVisible(shown.toBool());
    }, true);
}

// Frames that arrive while the panel is hidden are dropped in evfImageDidChange, so on showing,
// the camera's latest frame is replayed when its cacheKey differs from the one on screen.
void LiveViewModeViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const CameraModel *camera = activeCamera();
    const QImage latest = camera ? camera->evfImage() : QImage();
    if (latest.cacheKey() != m_liveViewPreviewView->image().cacheKey())
        evfImageDidChange(latest);
}

void LiveViewModeViewController::evfImageDidChange(const QImage &image)
{
    // Nobody sees the frame; an end of live view is taken at once all the same (cheap, and the
    // panel must not show an old frame for a moment when it appears).
    if (!image.isNull() && !isVisible())
        return;
    // The first frame after the clock starts or is invalidated gives −1; later frames give the
    // milliseconds since the previous one.
    m_frameInterval = m_frameClock.isValid() ? m_frameClock.restart() : (m_frameClock.start(), -1);
    m_liveViewPreviewView->setImage(image);
    m_pages->setCurrentIndex(image.isNull() ? HintsPage : PicturePage);
    // A null frame means live view ended: back to the hints, with the marks and the figure
    // cleared, and the clock reset so the next session starts its interval afresh.
    if (image.isNull()) {
        m_liveViewPreviewView->setPeakingOverlay({});
        m_sharpnessLabel->clear();
        m_frameClock.invalidate();
        return;
    }
    const bool peaking = m_preferences.boolValue(LiveViewFocusPeakingIsOnPreferenceKey);
    // analyze returns false while the previous frame is still being worked on; the frame is then
    // skipped and m_analyzedFrameKey keeps the key of the frame in progress.
    if ((peaking || m_preferences.boolValue(LiveViewShowsSharpnessPreferenceKey))
        && m_focusAnalysis->analyze(image, peaking, m_preferences.colorValue(LiveViewFocusPeakingColorPreferenceKey)))
        m_analyzedFrameKey = image.cacheKey();
}

void LiveViewModeViewController::focusAnalysisDidFinish(const FocusPeaking::Result &result)
{
    // A result that arrives after live view ended is discarded.
    if (m_liveViewPreviewView->image().isNull())
        return; // live view ended meanwhile
    m_sharpness = result.sharpness;
    m_sharpnessLabel->setText(LocalizedString("Sharpness %1").arg(qRound64(result.sharpness)));
    if (m_preferences.boolValue(LiveViewFocusPeakingIsOnPreferenceKey)) {
        // Painting the marks at once paints the frame a second time. That is worth it only while
        // their frame is shown and the next one is not due within half a frame's time; otherwise
        // the next frame's painting brings them.
        const bool frameStillShown = m_liveViewPreviewView->image().cacheKey() == m_analyzedFrameKey;
        // For example, with a 40 ms interval, 25 ms elapsed gives 50 > 40, so the next frame is
        // near; 15 ms gives 30, so the marks are painted now. The −1 of a first frame never counts
        // as near.
        const bool nextFrameNear = m_frameInterval > 0 && m_frameClock.elapsed() * 2 > m_frameInterval;
        m_liveViewPreviewView->setPeakingOverlay(result.overlay, result.markedAreas, frameStillShown && !nextFrameNear);
        // Should the frames stop right now (a pause, the last frame), the marks still show.
        if (frameStillShown && nextFrameNear) {
            // One interval later, the view repaints only if the analysed frame is still the one
            // shown, found by its captured key.
            QTimer::singleShot(m_frameInterval, this, [this, key = m_analyzedFrameKey] {
                if (m_liveViewPreviewView->image().cacheKey() == key)
                    m_liveViewPreviewView->update();
            });
        }
    }
    // Emitted whether or not peaking is on.
    emit sharpnessChanged(m_sharpness);
}

void LiveViewModeViewController::evfZoomDidChange(const QVariant &zoom)
{
    // An invalid report counts as the fitted view.
    const int factor = zoom.isValid() ? zoom.toInt() : kEdsEvfZoom_Fit;
    m_liveViewPreviewView->setCameraZoom(factor);
    // At 10x the fitted picture is also magnified twice on screen; at 5x and fit it is not.
    m_liveViewPreviewView->setDigitalZoom(factor == kEdsEvfZoom_x10 ? 2 : 1);
    m_liveViewPreviewView->setGridBehindImage(factor != kEdsEvfZoom_Fit);
}

void LiveViewModeViewController::refreshLabels(bool isSessionOpened)
{
    // Before a session opens, the connect hints are at full strength and the start hints faded;
    // once it opens, the other way round.
    for (QLabel *label : {m_connectCameraTextLabel, m_connectCameraDetailsTextLabel})
        setEmphasised(label, !isSessionOpened);
    for (QLabel *label : {m_startLiveViewTextLabel, m_startLiveViewDetailsTextLabel})
        setEmphasised(label, isSessionOpened);
}

void LiveViewModeViewController::refreshControls()
{
    const CameraModel *camera = activeCamera();
    // Without a camera, or outside live view, every camera action is disabled.
    const bool active = camera && camera->isLiveViewModeActive();
    for (QAction *action : std::as_const(m_cameraActions))
        action->setEnabled(active);
}

bool LiveViewModeViewController::isShowingHints() const
{
    return m_pages->currentIndex() == HintsPage;
}

void LiveViewModeViewController::rotateLiveImageLeft()
{
    // Adding 90 turns counter-clockwise, since LiveViewGeometry treats positive angles that way.
    m_liveViewPreviewView->setImageUserRotationAngle(m_liveViewPreviewView->imageUserRotationAngle() + 90);
}

void LiveViewModeViewController::rotateLiveImageRight()
{
    m_liveViewPreviewView->setImageUserRotationAngle(m_liveViewPreviewView->imageUserRotationAngle() - 90);
}

void LiveViewModeViewController::rotationControlPressed(int tag)
{
    if (tag == 0)
        rotateLiveImageLeft();
    else if (tag == 1)
        rotateLiveImageRight();
}

void LiveViewModeViewController::showGridHUDWindow()
{
    // The panel is created once, on first use, and reused after that.
    if (!m_gridHudWindow)
        m_gridHudWindow = new GridSettingsPanel(m_preferences, window());
    m_gridHudWindow->show();
    m_gridHudWindow->raise();
    m_gridHudWindow->activateWindow();
}

void LiveViewModeViewController::liveViewPreviewViewWillStartDragging(LiveViewPreviewView *)
{
    const CameraModel *camera = activeCamera();
    // A drag starts from the camera's current magnified position, or from the origin when there is
    // no camera.
    m_accumulatedEvfZoomPositionPoint = camera ? camera->evfZoomPosition() : QPointF();
}

void LiveViewModeViewController::liveViewPreviewViewDraggedDistance(LiveViewPreviewView *view, double dx, double dy)
{
    CameraModel *camera = activeCamera();
    if (!camera)
        return;
    // Kept inside the picture, so that dragging back after overshooting an edge moves the
    // area at once instead of first working off the overshoot.
    const LiveViewGeometry geometry = view->geometry();
    // The position is carried here from step to step rather than read back from the camera at each
    // step.
    m_accumulatedEvfZoomPositionPoint =
        geometry.clampedZoomPosition(m_accumulatedEvfZoomPositionPoint + geometry.zoomPositionDelta(QPointF(dx, dy)));
    camera->changeEvfZoomPosition(m_accumulatedEvfZoomPositionPoint);
}

void LiveViewModeViewController::liveViewPreviewViewDidEndDragging(LiveViewPreviewView *)
{
    // Cleared so that the next drag reads the camera's position afresh.
    m_accumulatedEvfZoomPositionPoint = QPointF();
}
