#pragma once

#include <QWidget>

class CameraCollection;
class CameraSettingsViewController;
class PreferenceStore;
class QTabWidget;

// The left panel: the camera settings, the shooting tasks and the library in three tabs, in that
// order from the left. The selected tab is kept in "selectedLeftPanelTab" by its Tab number (0
// library, 1 camera settings, 2 tasks), whatever its place; a stored number that names no tab
// shows the camera settings.
class LeftPanelViewController : public QWidget
{
    Q_OBJECT
public:
    enum Tab { LibraryTab = 0, CameraSettingsTab = 1, TasksTab = 2 };

    LeftPanelViewController(CameraCollection *collection, PreferenceStore &preferences, QWidget *parent = nullptr);

    QTabWidget *tabView() const { return m_tabView; }
    // The tab's place in the tab view, and the tab shown.
    static int tabIndex(Tab tab);
    Tab currentTab() const;
    // Puts the library view into the library tab in place of what the tab held; the selected
    // tab stays as it is.
    void setLibraryView(QWidget *libraryView);
    // The shooting-task panels take the tasks tab's place the same way.
    void setTasksView(QWidget *tasksView);
    CameraSettingsViewController *cameraSettingsViewController() const { return m_cameraSettings; }

private:
    void replaceTab(Tab tab, QWidget *view, const QString &title);
    QTabWidget *m_tabView;
    CameraSettingsViewController *m_cameraSettings;
};
