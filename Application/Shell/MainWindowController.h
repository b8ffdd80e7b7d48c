#pragma once

#include "Error.h"

#include <QMainWindow>
#include <QString>

class ApplicationMenu;
class DialogPresenter;
class QAction;
class QLabel;
class QProgressBar;
class QSplitter;

// The main window: the left panel, the centre (preview above the browser) and the right
// panel in split views, the panel toggles, the title naming the connected camera, and the
// status bar with the download progress.
class MainWindowController : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString cameraConnectedTitlePart READ cameraConnectedTitlePart NOTIFY cameraConnectedTitlePartChanged)
public:
    enum Pane { LeftPanel = 0, Browser = 1, RightPanel = 2 };
    Q_ENUM(Pane)

    explicit MainWindowController(DialogPresenter *dialogs, QWidget *parent = nullptr);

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

    // Downloads and the library.
    void handleDownloadProgress(const QString &filePath, int percentCompleted);
    void handleDownloadCompleted(const QString &filePath);
    void handleLibraryFileAdded(const QString &filePath);
    QString lastDownloadedImagePath() const { return m_lastDownloadedImagePath; }
    bool needToHandleDownloadedImageAddition() const { return m_needToHandleDownloadedImageAddition; }
    // The file the window selected last (until a library view takes the selection).
    QString shownLibraryFilePath() const { return m_shownLibraryFilePath; }

    // Errors of the camera collection and of the download folder.
    void presentError(const Error &error);

    QProgressBar *downloadProgressIndicator() const { return m_downloadProgressIndicator; }
    QLabel *statusLabel() const { return m_statusLabel; }

signals:
    void cameraConnectedTitlePartChanged();
    // The library view selects the file's folder and the file when it exists.
    void showLibraryFileObject(const QString &filePath);
    // The user closed the window.
    void windowClosed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QSplitter *splitterOf(Pane pane) const;
    int indexOf(Pane pane) const;
    void buildPanes();
    void buildToolbar();
    void buildStatusBar();
    void updateTitle();

    DialogPresenter *m_dialogs;
    ApplicationMenu *m_menu = nullptr;
    QSplitter *m_leftSplitView = nullptr;
    QSplitter *m_rightSplitView = nullptr;
    QSplitter *m_centerSplitView = nullptr;
    QAction *m_segments[3] = {};
    int m_expandedSizes[3] = {300, 180, 280};
    QLabel *m_statusLabel = nullptr;
    QProgressBar *m_downloadProgressIndicator = nullptr;
    QString m_cameraConnectedTitlePart;
    QString m_lastDownloadedImagePath;
    bool m_needToHandleDownloadedImageAddition = false;
    QString m_shownLibraryFilePath;
};
