#include "MainWindowController.h"

#include "ApplicationMenu.h"
#include "DialogPresenter.h"
#include "KorvelleAssert.h"
#include "Localization.h"
#include "UsageAnalytics.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Limits of the panes: a divider never makes a pane smaller than its minimum or larger than
// its maximum (0 = none).
struct PaneLimits
{
    int minimum;
    int maximum;
};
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
    const int maximum = limits.maximum > 0 ? limits.maximum : QWIDGETSIZE_MAX;
    if (orientation == Qt::Horizontal) {
        pane->setMinimumWidth(limits.minimum);
        pane->setMaximumWidth(maximum);
    } else {
        pane->setMinimumHeight(limits.minimum);
        pane->setMaximumHeight(maximum);
    }
}

PaneLimits limitsOf(MainWindowController::Pane pane)
{
    switch (pane) {
    case MainWindowController::LeftPanel: return LeftPanelLimits;
    case MainWindowController::Browser: return BrowserLimits;
    case MainWindowController::RightPanel: return RightPanelLimits;
    }
    return {};
}
} // namespace

MainWindowController::MainWindowController(DialogPresenter *dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(1280, 820);
    m_menu = new ApplicationMenu(this);
    buildPanes();
    buildToolbar();
    buildStatusBar();
    setActiveCameraName({});
    refreshSplitViewStateToolbarControl();
}

void MainWindowController::buildPanes()
{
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
    m_leftSplitView->setSizes({m_expandedSizes[LeftPanel], 1000});
    m_rightSplitView->setSizes({1000, m_expandedSizes[RightPanel]});
    m_centerSplitView->setSizes({1000, m_expandedSizes[Browser]});

    for (QSplitter *splitter : {m_leftSplitView, m_rightSplitView, m_centerSplitView})
        connect(splitter, &QSplitter::splitterMoved, this, &MainWindowController::refreshSplitViewStateToolbarControl);
    setCentralWidget(m_leftSplitView);
}

void MainWindowController::buildToolbar()
{
    QToolBar *toolbar = addToolBar(LocalizedString("Panels toolbar"));
    toolbar->setObjectName(QStringLiteral("panelsToolbar"));
    toolbar->setMovable(false);
    const char *keys[3] = {"Left panel toggle", "Browser toggle", "Right panel toggle"};
    for (int segment = 0; segment < 3; ++segment) {
        m_segments[segment] = toolbar->addAction(LocalizedString(keys[segment]));
        m_segments[segment]->setCheckable(true);
        connect(m_segments[segment], &QAction::triggered, this,
                [this, segment] { toolbarViewStateSegmentPressed(segment); });
    }
}

void MainWindowController::buildStatusBar()
{
    m_statusLabel = new QLabel;
    m_downloadProgressIndicator = new QProgressBar;
    m_downloadProgressIndicator->setRange(0, 100);
    m_downloadProgressIndicator->setMaximumWidth(220);
    m_downloadProgressIndicator->setVisible(false);
    statusBar()->addWidget(m_statusLabel, 1);
    statusBar()->addPermanentWidget(m_downloadProgressIndicator);
}

void MainWindowController::setActiveCameraName(const QString &name)
{
    const QString part = name.isEmpty() ? LocalizedString("Not Connected Title Part")
                                        : LocalizedString("Connected to Title Part").arg(name);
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
    return pane == LeftPanel ? 0 : 1;
}

void MainWindowController::setPaneView(Pane pane, QWidget *view)
{
    QSplitter *splitter = splitterOf(pane);
    const int index = indexOf(pane);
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
    applyLimits(view, Qt::Vertical, PreviewLimits);
    m_centerSplitView->setCollapsible(0, false);
    m_centerSplitView->setSizes(sizes);
}

bool MainWindowController::isPaneCollapsed(Pane pane) const
{
    return splitterOf(pane)->sizes().value(indexOf(pane)) == 0;
}

void MainWindowController::setPaneCollapsed(Pane pane, bool collapsed)
{
    if (isPaneCollapsed(pane) == collapsed)
        return;
    QSplitter *splitter = splitterOf(pane);
    const int index = indexOf(pane);
    QList<int> sizes = splitter->sizes();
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
    refreshSplitViewStateToolbarControl();
}

void MainWindowController::toolbarViewStateSegmentPressed(int segment)
{
    KORVELLE_PARAMETER_ASSERT(segment >= LeftPanel && segment <= RightPanel);
    const auto pane = static_cast<Pane>(segment);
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

void MainWindowController::handleDownloadProgress(const QString &filePath, int percentCompleted)
{
    Q_UNUSED(filePath);
    m_downloadProgressIndicator->setValue(qBound(0, percentCompleted, 100));
    m_downloadProgressIndicator->setVisible(true);
}

void MainWindowController::handleDownloadCompleted(const QString &filePath)
{
    m_downloadProgressIndicator->setValue(100);
    m_downloadProgressIndicator->setVisible(false);
    m_lastDownloadedImagePath = filePath;
    m_needToHandleDownloadedImageAddition = true;
}

void MainWindowController::handleLibraryFileAdded(const QString &filePath)
{
    if (!m_needToHandleDownloadedImageAddition
        || filePath.compare(m_lastDownloadedImagePath, Qt::CaseInsensitive) != 0)
        return;
    m_needToHandleDownloadedImageAddition = false;
    m_shownLibraryFilePath = filePath;
    emit showLibraryFileObject(filePath);
}

void MainWindowController::presentError(const Error &error)
{
    if (m_dialogs)
        m_dialogs->showErrorDialog(this, error);
}

void MainWindowController::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit windowClosed();
}
