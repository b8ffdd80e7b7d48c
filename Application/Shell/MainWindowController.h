#pragma once

#include "BottomCenterStatusBarViewController.h"
#include "Error.h"

#include <QMainWindow>
#include <QString>
#include <functional>

class ApplicationMenu;
class DialogPresenter;
class LibraryFileObject;
class NightModeModel;
class PreferenceStore;
class QAction;
class QLabel;
class QProgressBar;
class QSplitter;
class QToolBar;
class StatusLabelController;

// The main window: the left panel, the centre (preview above the browser) and the right
// panel in split views, the panel toggles, the auxiliary-window and night-mode toggles, full-screen mode, the
// title naming the connected camera, and the status bar with the browser's file counts, the
// camera notices and the download progress. The panes' sizes and folded states are kept in
// the preferences across runs, within each pane's limits.
class MainWindowController : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString cameraConnectedTitlePart READ cameraConnectedTitlePart NOTIFY cameraConnectedTitlePartChanged)
public:
    enum Pane { LeftPanel = 0, Browser = 1, RightPanel = 2 };
    Q_ENUM(Pane)

    // Limits of the panes: a divider never makes a pane smaller than its minimum or larger than
    // its maximum (0 = none).
    struct PaneLimits
    {
        int minimum;
        int maximum;
    };
    static PaneLimits limitsOf(Pane pane);

    explicit MainWindowController(DialogPresenter *dialogs, QWidget *parent = nullptr);
    ~MainWindowController() override;

    ApplicationMenu *menu() const { return m_menu; }

    // Title: "Connected to <name>", or the no-camera text when `name` is empty.
    void setActiveCameraName(const QString &name);
    QString cameraConnectedTitlePart() const { return m_cameraConnectedTitlePart; }

    // Panels. The views replace the placeholders at their place.
    void setPaneView(Pane pane, QWidget *view);
    QWidget *paneView(Pane pane) const;
    // The centre's upper part (picture review and live view) replaces its placeholder.
    void setPreviewView(QWidget *view);
    bool isPaneCollapsed(Pane pane) const;
    void setPaneCollapsed(Pane pane, bool collapsed);
    // A press on one segment of the panel toggles: collapses or expands that pane, then
    // reports "Main Window state changed".
    void toolbarViewStateSegmentPressed(int segment);
    void refreshSplitViewStateToolbarControl();
    bool isSegmentSelected(Pane pane) const;
    // "Left+Bottom+Right" for the panes shown.
    QString visiblePanelsDescription() const;
    // The size a pane has, or gets back when shown again (its width, or the browser's height).
    int expandedPaneSize(Pane pane) const { return m_expandedSizes[pane]; }

    // The auxiliary-window toggle shows "IsAuxWindowVisible"; a press stores the opposite and
    // reports "Aux window state changed".
    void toolbarViewAuxWindowStateSegmentPressed();
    bool isAuxWindowSegmentSelected() const;
    QAction *auxWindowSegment() const { return m_auxWindowSegment; }

    // The night-mode toggle shows "IsNightModeActive"; a press stores the opposite and reports
    // "Night mode state changed" with the model's settings when it goes on.
    void setNightModeModel(NightModeModel *model) { m_nightModeModel = model; }
    void toolbarViewNightModeStateSegmentPressed();
    bool isNightModeSegmentSelected() const;
    QAction *nightModeSegment() const { return m_nightModeSegment; }

    // Full screen: the window takes a whole screen and its toolbar goes away.
    void setFullScreenMode(bool fullScreen);
    bool isFullScreenMode() const;
    QToolBar *toolbar() const { return m_toolbar; }

    // Downloads and the library.
    void handleDownloadProgress(const QString &filePath, int percentCompleted);
    void handleDownloadCompleted(const QString &filePath);
    void handleLibraryFileAdded(const QString &filePath);
    QString lastDownloadedImagePath() const { return m_lastDownloadedImagePath; }
    bool needToHandleDownloadedImageAddition() const { return m_needToHandleDownloadedImageAddition; }
    // The file the window selected last (until a library view takes the selection).
    QString shownLibraryFilePath() const { return m_shownLibraryFilePath; }

    // Errors of the camera collection, the download folder and the user's file operations, in
    // the one error box (pictures that cannot be read go to the status line instead).
    void presentError(const Error &error);
    // The status bar's notice: why capture is unavailable, and the like; empty clears it.
    void showStatusMessage(const QString &text);
    // A camera error pulses in red in place of the notice for 11 seconds, then the notice
    // comes back; a passing notice (pictures recovered, pictures still to store) pulses the same
    // way in the usual colour. Both leave the browser's counts in sight.
    void showCameraError(const QString &text);
    void showPassingNotice(const QString &text);
    StatusLabelController *statusLabelController() const { return m_statusLabelController; }

    // The browser's files: the status bar counts the pictures and movies shown and selected and
    // names the last selected file. The browser calls either form whenever its shown files or
    // its selection change.
    void setBrowserFileCounts(BottomCenterStatusBarViewController::FileCounts shown,
                              BottomCenterStatusBarViewController::FileCounts selected,
                              const QString &lastSelectedFileName);
    void setBrowserFiles(const QList<const LibraryFileObject *> &shownFiles,
                         const QList<const LibraryFileObject *> &selectedFiles);
    BottomCenterStatusBarViewController *bottomCenterStatusBarViewController() const { return m_statusBarController; }
    // A transfer failed or was cancelled: the progress bar goes away, back at 0.
    void handleDownloadEnded();

    QProgressBar *downloadProgressIndicator() const { return m_downloadProgressIndicator; }
    // The notice label (camera errors, why capture is unavailable).
    QLabel *statusLabel() const { return m_statusLabel; }
    // The file counts of the browser.
    QLabel *filesStatusLabel() const { return m_statusBarController->statusLabel(); }

    // Asked before the window closes; false keeps it open (the user chose to stay).
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

signals:
    void cameraConnectedTitlePartChanged();
    // The library view selects the file's folder and the file when it exists.
    void showLibraryFileObject(const QString &filePath);
    // The user closed the window.
    void windowClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSplitter *splitterOf(Pane pane) const;
    int indexOf(Pane pane) const;
    void buildPanes();
    void buildToolbar();
    void buildStatusBar();
    void updateTitle();
    void restorePaneLayout();
    void storePaneLayout();
    void splitViewDidMove();
    void keepThePictureLargest();
    void showDownloadedFile();

    PreferenceStore &m_preferences;
    DialogPresenter *m_dialogs;
    ApplicationMenu *m_menu = nullptr;
    QToolBar *m_toolbar = nullptr;
    QSplitter *m_leftSplitView = nullptr;
    QSplitter *m_rightSplitView = nullptr;
    QSplitter *m_centerSplitView = nullptr;
    QAction *m_segments[3] = {};
    QAction *m_auxWindowSegment = nullptr;
    QAction *m_nightModeSegment = nullptr;
    NightModeModel *m_nightModeModel = nullptr;
    int m_expandedSizes[3] = {300, 210, 280}; // the browser: one row of thumbnails with their names
    bool m_restoringLayout = false;
    bool m_paneSizesPlaced = false;
    QLabel *m_statusLabel = nullptr;
    StatusLabelController *m_statusLabelController = nullptr;
    BottomCenterStatusBarViewController *m_statusBarController = nullptr;
    QProgressBar *m_downloadProgressIndicator = nullptr;
    Qt::WindowStates m_stateBeforeFullScreen = Qt::WindowNoState;
    QString m_cameraConnectedTitlePart;
    QString m_lastDownloadedImagePath;
    bool m_needToHandleDownloadedImageAddition = false;
    // The files the library listed last, for a transfer told complete after its file was listed.
    static constexpr int RecentlyAddedFileCount = 16;
    QStringList m_recentlyAddedFilePaths;
    QString m_shownLibraryFilePath;
    std::function<bool()> m_closeGuard;
};
