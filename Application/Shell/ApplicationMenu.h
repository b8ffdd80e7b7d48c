#pragma once

#include <QObject>

class QAction;
class QMainWindow;

// The menu bar of the main window with the keyboard shortcuts photographers expect. The
// actions are connected by the application object; items whose targets do not exist yet
// stay disabled.
class ApplicationMenu : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationMenu(QMainWindow *window);

    QAction *aboutAction = nullptr;
    QAction *preferencesAction = nullptr;
    QAction *visitWebSiteAction = nullptr;
    QAction *showLogFileAction = nullptr;
    QAction *quitAction = nullptr;
    QAction *captureAction = nullptr;
    QAction *toggleLiveViewAction = nullptr;
    QAction *focusLargeStepCloserAction = nullptr;
    QAction *focusMediumStepCloserAction = nullptr;
    QAction *focusSmallStepCloserAction = nullptr;
    QAction *focusSmallStepFurtherAction = nullptr;
    QAction *focusMediumStepFurtherAction = nullptr;
    QAction *focusLargeStepFurtherAction = nullptr;
    QAction *zoomImageToFitAction = nullptr;
    QAction *zoomImageToActualSizeAction = nullptr;
    QAction *zoomImageInAction = nullptr;
    QAction *zoomImageOutAction = nullptr;
    QAction *rotateImageLeftAction = nullptr;
    QAction *rotateImageRightAction = nullptr;
    QAction *showFocusPointsHUDAction = nullptr;
    QAction *showBlownAreasHUDAction = nullptr;
    QAction *showGridHUDAction = nullptr;
    QAction *toggleFullScreenAction = nullptr;
};
