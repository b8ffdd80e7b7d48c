/*
 * Builds the main window as three nested splitters, with the left panel, then the preview above
 * the browser, then the right panel, and a toolbar whose checkable segments collapse or show those
 * three panes and switch the aux window and night mode. Pane sizes and collapsed flags are written
 * to the preferences whenever a splitter moves or a segment is pressed. They are read back at
 * construction within fixed limits, and the first show turns them into pixel sizes. The status bar
 * shows the browser's file counts, status messages and download progress. Download and library
 * notices are matched so that a downloaded file is shown once it is both finished and listed.
 */
#include "MainWindowController.h"

#include "ApplicationMenu.h"
#include "DialogPresenter.h"
#include "KorvelleAssert.h"
#include "Localization.h"
#include "NightModeModel.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "StatusLabelController.h"
#include "UsageAnalytics.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
using PaneLimits = MainWindowController::PaneLimits;
// Each limit is a minimum and a maximum in pixels along the pane's splitter; a maximum of 0 means
// no upper bound.
constexpr PaneLimits LeftPanelLimits{240, 480};
constexpr PaneLimits RightPanelLimits{220, 420};
constexpr PaneLimits BrowserLimits{100, 420};
constexpr PaneLimits PreviewLimits{240, 0};
constexpr PaneLimits CenterLimits{320, 0};

QWidget *makePlaceholder(const char *titleKey)
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    auto *label = new QLabel(LocalizedString(titleKey), frame);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    layout->addWidget(label);
    return frame;
}

void applyLimits(QWidget *pane, Qt::Orientation orientation, PaneLimits limits)
{
    // With no maximum the pane may grow as far as Qt allows.
    const int maximum = limits.maximum > 0 ? limits.maximum : QWIDGETSIZE_MAX;
    if (orientation == Qt::Horizontal) {
        pane->setMinimumWidth(limits.minimum);
        pane->setMaximumWidth(maximum);
    } else {
        pane->setMinimumHeight(limits.minimum);
        pane->setMaximumHeight(maximum);
    }
}

int clampToLimits(int size, PaneLimits limits)
{
    // For example, a stored left width of 600 comes back as 480, and 100 comes back as 240.
    size = qMax(size, limits.minimum);
    return limits.maximum > 0 ? qMin(size, limits.maximum) : size;
}

const QString &sizeKeyOf(MainWindowController::Pane pane)
{
    switch (pane) {
    case MainWindowController::LeftPanel: return LeftPanelWidthPreferenceKey;
    case MainWindowController::Browser: return BrowserHeightPreferenceKey;
    case MainWindowController::RightPanel: break;
    }
    // The right panel, and any value outside the enum, use the right panel's key.
    return RightPanelWidthPreferenceKey;
}

const QString &collapsedKeyOf(MainWindowController::Pane pane)
{
    switch (pane) {
    case MainWindowController::LeftPanel: return IsLeftPanelCollapsedPreferenceKey;
    case MainWindowController::Browser: return IsBrowserCollapsedPreferenceKey;
    case MainWindowController::RightPanel: break;
    }
    return IsRightPanelCollapsedPreferenceKey;
}
} // namespace

MainWindowController::PaneLimits MainWindowController::limitsOf(Pane pane)
{
    switch (pane) {
    case LeftPanel: return LeftPanelLimits;
    case Browser: return BrowserLimits;
    case RightPanel: return RightPanelLimits;
    }
    return {};
}

MainWindowController::MainWindowController(DialogPresenter *dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_preferences(PreferenceStore::standard())
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(1280, 820);
    const QByteArray geometry = m_preferences.dataValue(MainWindowGeometryPreferenceKey);
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    m_menu = new ApplicationMenu(this);
    // Must come before buildPanes, which sizes the panes from the sizes read here.
    restorePaneLayout();
    buildPanes();
    buildToolbar();
    buildStatusBar();
    // With its panes' limits known: a place kept from another screen setup comes back whole.
    WindowPlacement::fitOnScreens(this);
    setActiveCameraName({});
    // Runs after buildToolbar, so the segments exist to be checked from the panes' state.
    refreshSplitViewStateToolbarControl();
    connect(m_menu->toggleFullScreenAction, &QAction::triggered, this, &MainWindowController::setFullScreenMode);
}

MainWindowController::~MainWindowController() = default;

void MainWindowController::restorePaneLayout()
{
    // Stored sizes come back within today's limits.
    for (Pane pane : {LeftPanel, Browser, RightPanel}) {
        // Zero or a missing value keeps the size the pane had by default.
        const int stored = int(m_preferences.integerValue(sizeKeyOf(pane)));
        if (stored > 0)
            m_expandedSizes[pane] = clampToLimits(stored, limitsOf(pane));
    }
}

void MainWindowController::storePaneLayout()
{
    // Returns at once while m_restoringLayout is set, so sizes that are being applied are not
    // written back.
    if (m_restoringLayout)
        return;
    for (Pane pane : {LeftPanel, Browser, RightPanel}) {
        const bool collapsed = isPaneCollapsed(pane);
        // A collapsed pane keeps its last shown size in the preferences, so showing it again
        // restores that size.
        if (!collapsed)
            m_expandedSizes[pane] = splitterOf(pane)->sizes().value(indexOf(pane));
        m_preferences.setValue(sizeKeyOf(pane), m_expandedSizes[pane]);
        m_preferences.setValue(collapsedKeyOf(pane), collapsed);
    }
}

void MainWindowController::splitViewDidMove()
{
    storePaneLayout();
    refreshSplitViewStateToolbarControl();
}

void MainWindowController::buildPanes()
{
    // Nesting: the left splitter holds the left panel and the right splitter, which holds the
    // centre splitter (preview above browser) and the right panel.
    m_centerSplitView = new QSplitter(Qt::Vertical);
    m_centerSplitView->setObjectName(QStringLiteral("centerSplitView"));
    m_centerSplitView->addWidget(makePlaceholder("Preview placeholder"));
    m_centerSplitView->addWidget(makePlaceholder("Browser placeholder"));

    m_rightSplitView = new QSplitter(Qt::Horizontal);
    m_rightSplitView->setObjectName(QStringLiteral("rightSplitView"));
    m_rightSplitView->addWidget(m_centerSplitView);
    m_rightSplitView->addWidget(makePlaceholder("Right panel placeholder"));

    m_leftSplitView = new QSplitter(Qt::Horizontal);
    m_leftSplitView->setObjectName(QStringLiteral("leftSplitView"));
    m_leftSplitView->addWidget(makePlaceholder("Left panel placeholder"));
    m_leftSplitView->addWidget(m_rightSplitView);

    for (Pane pane : {LeftPanel, Browser, RightPanel})
        setPaneView(pane, paneView(pane));
    applyLimits(m_centerSplitView->widget(0), Qt::Vertical, PreviewLimits);
    applyLimits(m_centerSplitView, Qt::Horizontal, CenterLimits);

    // Only the side panels and the browser may collapse; the centre takes the window's growth.
    m_centerSplitView->setCollapsible(0, false);
    m_rightSplitView->setCollapsible(0, false);
    m_leftSplitView->setCollapsible(1, false);
    m_centerSplitView->setStretchFactor(0, 1);
    m_centerSplitView->setStretchFactor(1, 0);
    m_rightSplitView->setStretchFactor(0, 1);
    m_rightSplitView->setStretchFactor(1, 0);
    m_leftSplitView->setStretchFactor(0, 0);
    m_leftSplitView->setStretchFactor(1, 1);
    const auto shownSize = [this](Pane pane) {
        return m_preferences.boolValue(collapsedKeyOf(pane)) ? 0 : m_expandedSizes[pane];
    };
    // Before the window is shown these numbers only share out the space in proportion; a collapsed
    // pane gets 0.
    m_leftSplitView->setSizes({shownSize(LeftPanel), 1000});
    m_rightSplitView->setSizes({1000, shownSize(RightPanel)});
    m_centerSplitView->setSizes({1000, shownSize(Browser)});

    // Each splitter drag stores the layout and refreshes the segments.
    for (QSplitter *splitter : {m_leftSplitView, m_rightSplitView, m_centerSplitView})
        connect(splitter, &QSplitter::splitterMoved, this, &MainWindowController::splitViewDidMove);
    setCentralWidget(m_leftSplitView);
}

void MainWindowController::buildToolbar()
{
    m_toolbar = addToolBar(LocalizedString("Panels toolbar"));
    QToolBar *toolbar = m_toolbar;
    toolbar->setObjectName(QStringLiteral("panelsToolbar"));
    toolbar->setMovable(false);
    // Hidden only by full screen: no context menu that could lose it.
    toolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    const char *keys[3] = {"Left panel toggle", "Browser toggle", "Right panel toggle"};
    const char *toolTips[3] = {"Left panel toggle tooltip", "Browser toggle tooltip", "Right panel toggle tooltip"};
    // Segment i stands for the Pane with value i: left panel, browser, right panel.
    for (int segment = 0; segment < 3; ++segment) {
        m_segments[segment] = toolbar->addAction(LocalizedString(keys[segment]));
        m_segments[segment]->setCheckable(true);
        m_segments[segment]->setToolTip(LocalizedString(toolTips[segment]));
        connect(m_segments[segment], &QAction::triggered, this,
                [this, segment] { toolbarViewStateSegmentPressed(segment); });
    }
    toolbar->addSeparator();
    m_auxWindowSegment = toolbar->addAction(LocalizedString("Aux window toggle"));
    m_auxWindowSegment->setObjectName(QStringLiteral("toolbarViewAuxWindowStateSegmentedControl"));
    m_auxWindowSegment->setToolTip(LocalizedString("Aux window toggle tooltip"));
    m_auxWindowSegment->setCheckable(true);
    connect(m_auxWindowSegment, &QAction::triggered, this, &MainWindowController::toolbarViewAuxWindowStateSegmentPressed);
    // The segment's check mark follows the preference, whoever changes it.
    m_preferences.observe(IsAuxWindowVisiblePreferenceKey, m_auxWindowSegment, [this](const QVariant &visible) {
        m_auxWindowSegment->setChecked(visible.toBool());
    }, true);
    m_nightModeSegment = toolbar->addAction(LocalizedString("Night mode toggle"));
    m_nightModeSegment->setObjectName(QStringLiteral("toolbarViewNightModeStateSegmentedControl"));
    m_nightModeSegment->setToolTip(LocalizedString("Night mode toggle tooltip"));
    m_nightModeSegment->setCheckable(true);
    connect(m_nightModeSegment, &QAction::triggered, this, &MainWindowController::toolbarViewNightModeStateSegmentPressed);
    m_preferences.observe(IsNightModeActivePreferenceKey, m_nightModeSegment, [this](const QVariant &active) {
        m_nightModeSegment->setChecked(active.toBool());
    }, true);
}

void MainWindowController::buildStatusBar()
{
    m_statusBarController = new BottomCenterStatusBarViewController;
    m_statusLabel = new QLabel;
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabelController = new StatusLabelController(m_statusLabel, this);
    m_downloadProgressIndicator = new QProgressBar;
    m_downloadProgressIndicator->setObjectName(QStringLiteral("downloadProgressIndicator"));
    m_downloadProgressIndicator->setRange(0, 100);
    m_downloadProgressIndicator->setMaximumWidth(220);
    m_downloadProgressIndicator->setVisible(false);
    // The browser summary and the status label share the free width equally; the progress bar
    // stays at the right and is hidden until a download reports progress.
    statusBar()->addWidget(m_statusBarController, 1);
    statusBar()->addWidget(m_statusLabel, 1);
    statusBar()->addPermanentWidget(m_downloadProgressIndicator);
}

void MainWindowController::setActiveCameraName(const QString &name)
{
    const QString part = name.isEmpty() ? LocalizedString("Not Connected Title Part")
                                        : LocalizedString("Connected to Title Part").arg(name);
    // An unchanged part returns early, so no title update or signal is sent for repeats.
    if (part == m_cameraConnectedTitlePart)
        return;
    m_cameraConnectedTitlePart = part;
    updateTitle();
    emit cameraConnectedTitlePartChanged();
}

void MainWindowController::updateTitle()
{
    setWindowTitle(LocalizedString("Window title format").arg(LocalizedString("NonLocalizedAppName"),
                                                               m_cameraConnectedTitlePart));
}

QSplitter *MainWindowController::splitterOf(Pane pane) const
{
    switch (pane) {
    case LeftPanel: return m_leftSplitView;
    case Browser: return m_centerSplitView;
    case RightPanel: return m_rightSplitView;
    }
    return nullptr;
}

int MainWindowController::indexOf(Pane pane) const
{
    // The left panel is the first widget of its splitter; the browser and the right panel are the
    // second of theirs.
    return pane == LeftPanel ? 0 : 1;
}

void MainWindowController::setPaneView(Pane pane, QWidget *view)
{
    QSplitter *splitter = splitterOf(pane);
    const int index = indexOf(pane);
    // Replacing the widget can reshare the splitter, so the sizes are taken first and put back
    // after.
    const QList<int> sizes = splitter->sizes();
    if (splitter->widget(index) != view) {
        QWidget *old = splitter->replaceWidget(index, view);
        if (old)
            old->deleteLater();
        splitter->setSizes(sizes);
    }
    applyLimits(view, splitter->orientation(), limitsOf(pane));
    splitter->setCollapsible(index, true);
}

QWidget *MainWindowController::paneView(Pane pane) const
{
    return splitterOf(pane)->widget(indexOf(pane));
}

void MainWindowController::setPreviewView(QWidget *view)
{
    const QList<int> sizes = m_centerSplitView->sizes();
    if (QWidget *old = m_centerSplitView->replaceWidget(0, view))
        old->deleteLater();
    // The preview is never collapsible, so the browser below it is the only part of the centre
    // that may collapse.
    applyLimits(view, Qt::Vertical, PreviewLimits);
    m_centerSplitView->setCollapsible(0, false);
    m_centerSplitView->setSizes(sizes);
}

bool MainWindowController::isPaneCollapsed(Pane pane) const
{
    // A pane counts as collapsed exactly when its splitter gives it no pixels.
    return splitterOf(pane)->sizes().value(indexOf(pane)) == 0;
}

void MainWindowController::setPaneCollapsed(Pane pane, bool collapsed)
{
    if (isPaneCollapsed(pane) == collapsed)
        return;
    QSplitter *splitter = splitterOf(pane);
    const int index = indexOf(pane);
    QList<int> sizes = splitter->sizes();
    // The neighbour takes what the pane gives up or needs: collapsing a left panel from {300, 980}
    // gives {0, 1280} and remembers 300; showing it again with 200 remembered gives {240, 1040},
    // since 240 is the minimum.
    const int total = sizes[0] + sizes[1];
    if (collapsed) {
        m_expandedSizes[pane] = sizes[index];
        sizes[index] = 0;
    } else {
        const PaneLimits limits = limitsOf(pane);
        int size = qMax(m_expandedSizes[pane], limits.minimum);
        if (limits.maximum > 0)
            size = qMin(size, limits.maximum);
        sizes[index] = size;
    }
    sizes[1 - index] = qMax(0, total - sizes[index]);
    splitter->setSizes(sizes);
    // Collapsed: kept as such. Shown: the size it really got.
    if (!collapsed)
        m_expandedSizes[pane] = splitter->sizes().value(index) > 0 ? splitter->sizes().value(index) : m_expandedSizes[pane];
    storePaneLayout();
    refreshSplitViewStateToolbarControl();
}

void MainWindowController::toolbarViewStateSegmentPressed(int segment)
{
    // The segment index is cast straight to a Pane, so it must lie in the enum's range.
    KORVELLE_PARAMETER_ASSERT(segment >= LeftPanel && segment <= RightPanel);
    const auto pane = static_cast<Pane>(segment);
    // The pane's real state is toggled rather than the segment's new check mark, and
    // setPaneCollapsed then sets the mark again from the pane.
    setPaneCollapsed(pane, !isPaneCollapsed(pane));
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Main Window state changed"),
                                      {{QStringLiteral("Visible panels"), visiblePanelsDescription()}});
}

void MainWindowController::refreshSplitViewStateToolbarControl()
{
    for (Pane pane : {LeftPanel, Browser, RightPanel})
        m_segments[pane]->setChecked(!isPaneCollapsed(pane));
}

bool MainWindowController::isSegmentSelected(Pane pane) const
{
    return m_segments[pane]->isChecked();
}

QString MainWindowController::visiblePanelsDescription() const
{
    // Built from the check marks, which setPaneCollapsed has just refreshed: all three shown give
    // "Left+Bottom+Right", and none shown give an empty string.
    QString description;
    if (isSegmentSelected(LeftPanel))
        description += QStringLiteral("Left+");
    if (isSegmentSelected(Browser))
        description += QStringLiteral("Bottom+");
    if (isSegmentSelected(RightPanel))
        description += QStringLiteral("Right+");
    if (description.endsWith(QLatin1Char('+')))
        description.chop(1);
    return description;
}

void MainWindowController::toolbarViewAuxWindowStateSegmentPressed()
{
    // The segment has toggled itself; what counts is the state it showed before the press.
    const bool visible = !m_preferences.boolValue(IsAuxWindowVisiblePreferenceKey);
    m_preferences.setValue(IsAuxWindowVisiblePreferenceKey, visible);
    m_auxWindowSegment->setChecked(visible);
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Aux window state changed"),
                                      {{QStringLiteral("Is visible"), visible}});
}

void MainWindowController::toolbarViewNightModeStateSegmentPressed()
{
    const bool active = !m_preferences.boolValue(IsNightModeActivePreferenceKey);
    m_preferences.setValue(IsNightModeActivePreferenceKey, active);
    m_nightModeSegment->setChecked(active);
    QVariantMap attributes{{QStringLiteral("Is active"), active}};
    // Model settings are logged only when night mode is turned on and a model is set.
    if (active && m_nightModeModel) {
        attributes.insert(QStringLiteral("Redness percent"), m_nightModeModel->rednessPercent());
        attributes.insert(QStringLiteral("Dimming percent"), m_nightModeModel->dimmingPercent());
        attributes.insert(QStringLiteral("Is grayscale"), m_nightModeModel->isGrayscale());
    }
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Night mode state changed"), attributes);
}

bool MainWindowController::isNightModeSegmentSelected() const
{
    return m_nightModeSegment->isChecked();
}

bool MainWindowController::isAuxWindowSegmentSelected() const
{
    return m_auxWindowSegment->isChecked();
}

void MainWindowController::setFullScreenMode(bool fullScreen)
{
    if (fullScreen == isFullScreenMode())
        return;
    if (fullScreen) {
        // The state without full screen (for example maximized) is kept, so leaving full screen
        // returns to it.
        m_stateBeforeFullScreen = windowState() & ~Qt::WindowFullScreen;
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        setWindowState(m_stateBeforeFullScreen);
    }
}

bool MainWindowController::isFullScreenMode() const
{
    return windowState().testFlag(Qt::WindowFullScreen);
}

void MainWindowController::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs only at the first show, when the window has its real size.
    if (m_paneSizesPlaced)
        return;
    // Until the window had its size the split views shared the kept sizes out in proportion;
    // now each shown pane gets its size in pixels.
    m_paneSizesPlaced = true;
    for (Pane pane : {LeftPanel, Browser, RightPanel}) {
        if (isPaneCollapsed(pane))
            continue;
        QSplitter *splitter = splitterOf(pane);
        QList<int> sizes = splitter->sizes();
        const int total = sizes[0] + sizes[1];
        // For example, a kept browser height of 250 in a centre of 800 gives {550, 250}.
        sizes[indexOf(pane)] = m_expandedSizes[pane];
        sizes[1 - indexOf(pane)] = qMax(0, total - m_expandedSizes[pane]);
        splitter->setSizes(sizes);
    }
    keepThePictureLargest();
}

void MainWindowController::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event); // the split views have their new sizes already
    keepThePictureLargest();
}

void MainWindowController::keepThePictureLargest()
{
    // In a low window the browser gives way (down to its minimum) so that the picture keeps two
    // thirds of the centre; with room again it takes back the height it had.
    if (!m_paneSizesPlaced || isPaneCollapsed(Browser))
        return;
    const QList<int> sizes = m_centerSplitView->sizes();
    const int total = sizes[0] + sizes[1];
    // The browser keeps its remembered height but at most a third of the centre, and never less
    // than its minimum: with 300 remembered, a centre of 600 gives 200, one of 1200 gives 300, and
    // one of 240 still gives 100. The remembered size itself is left as it is.
    const int browser = qBound(BrowserLimits.minimum, m_expandedSizes[Browser], qMax(BrowserLimits.minimum, total / 3));
    if (browser != sizes[1])
        m_centerSplitView->setSizes({total - browser, browser});
}

void MainWindowController::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // In full screen the toolbar goes away; the menu's command (and its key) brings the window back.
    const bool fullScreen = isFullScreenMode();
    // Following the window state here covers full screen started or left by the window manager as
    // well as by the menu.
    m_toolbar->setVisible(!fullScreen);
    m_menu->toggleFullScreenAction->setChecked(fullScreen);
}

void MainWindowController::setBrowserFileCounts(BottomCenterStatusBarViewController::FileCounts shown,
                                                BottomCenterStatusBarViewController::FileCounts selected,
                                                const QString &lastSelectedFileName)
{
    m_statusBarController->setFileCounts(shown, selected, lastSelectedFileName);
}

void MainWindowController::setBrowserFiles(const QList<const LibraryFileObject *> &shownFiles,
                                           const QList<const LibraryFileObject *> &selectedFiles)
{
    m_statusBarController->setFiles(shownFiles, selectedFiles);
}

void MainWindowController::handleDownloadProgress(const QString &filePath, int percentCompleted)
{
    Q_UNUSED(filePath);
    // Out-of-range values are clamped: 130 shows 100 and -5 shows 0.
    m_downloadProgressIndicator->setValue(qBound(0, percentCompleted, 100));
    m_downloadProgressIndicator->setVisible(true);
}

void MainWindowController::handleDownloadCompleted(const QString &filePath)
{
    m_downloadProgressIndicator->setValue(100);
    m_downloadProgressIndicator->setVisible(false);
    m_lastDownloadedImagePath = filePath;
    // The library notice may come before or after this call; whichever comes second shows the
    // file.
    m_needToHandleDownloadedImageAddition = true;
    // The library may have listed it already (a folder it had not seen yet is read at once).
    if (m_recentlyAddedFilePaths.contains(filePath))
        showDownloadedFile();
}

void MainWindowController::handleLibraryFileAdded(const QString &filePath)
{
    m_recentlyAddedFilePaths.append(filePath);
    // Only the last RecentlyAddedFileCount paths are kept, the oldest dropping out first.
    if (m_recentlyAddedFilePaths.size() > RecentlyAddedFileCount)
        m_recentlyAddedFilePaths.removeFirst();
    // Exactly the downloaded file: on Linux IMG_1.JPG and img_1.jpg are two files.
    if (m_needToHandleDownloadedImageAddition && filePath == m_lastDownloadedImagePath)
        showDownloadedFile();
}

void MainWindowController::showDownloadedFile()
{
    // Cleared first, so one download is shown only once even if both notices match it.
    m_needToHandleDownloadedImageAddition = false;
    m_shownLibraryFilePath = m_lastDownloadedImagePath;
    emit showLibraryFileObject(m_lastDownloadedImagePath);
}

void MainWindowController::presentError(const Error &error)
{
    // Without a dialog presenter errors are not shown.
    if (m_dialogs)
        m_dialogs->showErrorDialog(this, error);
}

void MainWindowController::showStatusMessage(const QString &text)
{
    m_statusLabelController->setUsualMessage(text);
}

void MainWindowController::showCameraError(const QString &text)
{
    m_statusLabelController->setErrorMessage(text);
}

void MainWindowController::showPassingNotice(const QString &text)
{
    m_statusLabelController->setNotice(text);
}

void MainWindowController::handleDownloadEnded()
{
    m_downloadProgressIndicator->setVisible(false);
    // Unlike a finished download, this leaves the bar at 0 for the next one.
    m_downloadProgressIndicator->setValue(0);
}

void MainWindowController::closeEvent(QCloseEvent *event)
{
    // A guard that returns false cancels the close and leaves the window open.
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Nothing is emitted or saved when the base class left the close refused.
    if (!event->isAccepted())
        return;
    // Quitting first (it may wait for pictures); the window's place is kept after.
    emit windowClosed();
    m_preferences.setValue(MainWindowGeometryPreferenceKey, saveGeometry());
}
