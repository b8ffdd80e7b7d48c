#pragma once

#include "Notification.h"

#include <QWidget>

class BulbExposureSettingsView;
class CameraCollection;
class CameraModel;
class CameraSettingControl;
class CollapsiblePaneView;
class LiveViewSettingsView;
class PreferenceStore;
class QLabel;
class QPushButton;
class StatusLabelController;

// The camera settings panel: the active camera's settings in collapsible panes (general, bulb
// exposure, extended, live view), the shutter release, and a status line naming the camera and
// flashing its errors. The actions act on the collection's active camera and do nothing without one.
class CameraSettingsViewController : public QWidget
{
    Q_OBJECT
public:
    CameraSettingsViewController(CameraCollection *collection, PreferenceStore &preferences, QWidget *parent = nullptr);
    ~CameraSettingsViewController() override;

    // Pane priorities: their order in the stack.
    enum PanePriority { GeneralPane = 1, BulbPane = 2, ExtendedPane = 3, LiveViewPane = 4, LiveViewMoviePane = 5 };
    // The live-view movie pane, made by the shell (it names files in the library).
    void setLiveViewMovieSettingsView(QWidget *view);

    void handleShutterReleaseButtonPress();
    void handleBulbCaptureStartButtonPress();
    void handleBulbCaptureEndButtonPress();
    // Live view starts with the centre panel turned to its live-view tab, and stops back on the
    // picture tab.
    void handleStartLiveViewMode();
    void handleStopLiveViewMode();
    // Focus segment tags 0 to 5 give the focus-change codes 10 to 15; -1 (no segment) nothing.
    void handleChangeFocusInLiveViewMode(int tag);

    StatusLabelController *statusLabelController() const { return m_statusLabelController; }
    CollapsiblePaneView *paneView() const { return m_paneView; }
    BulbExposureSettingsView *bulbExposureView() const { return m_bulbView; }
    LiveViewSettingsView *liveViewView() const { return m_liveView; }
    QPushButton *shutterReleaseButton() const { return m_shutterReleaseButton; }
    // The control of a camera-model property ("iso", "av" ...), or null.
    CameraSettingControl *settingControl(const QString &property) const;

private:
    QWidget *makeGeneralSettingsView();
    QWidget *makeExtendedSettingsView();
    void refreshShutterReleaseButton();
    void handleCameraModelError(const Notification &notification);
    CameraModel *activeCamera() const;

    CameraCollection *m_collection;
    PreferenceStore &m_preferences;
    CollapsiblePaneView *m_paneView = nullptr;
    BulbExposureSettingsView *m_bulbView = nullptr;
    LiveViewSettingsView *m_liveView = nullptr;
    QPushButton *m_shutterReleaseButton = nullptr;
    QLabel *m_statusLabel = nullptr;
    StatusLabelController *m_statusLabelController = nullptr;
};
