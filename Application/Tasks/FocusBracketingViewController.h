#pragma once

#include <QWidget>
#include <memory>

class CameraCollection;
class CameraModel;
class PreferenceStore;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;
class TaskAlertPresenter;

// The focus-bracketing pane: live view start and stop beside the series (the lens is driven
// through live view; stopping it stops the series), manual focus steps, the series' focus step
// (six segments, largest near to largest far) and number of shots kept in preferences, the
// check before a start, Start and Stop, and the active camera's progress. Controls follow what
// the camera allows: nothing without a session, no manual steps during a series.
class FocusBracketingViewController : public QWidget
{
    Q_OBJECT
public:
    FocusBracketingViewController(CameraCollection *collection, PreferenceStore &preferences, QWidget *parent = nullptr);
    ~FocusBracketingViewController() override;

    // Alerts go to `presenter` (not owned) instead of message boxes; null restores the boxes.
    void setAlertPresenter(TaskAlertPresenter *presenter);

    void handleStartFocusBracketingButtonPress();
    void handleStopFocusBracketingButtonPress();
    void handleStartLiveViewMode();
    void handleStopLiveViewMode();
    // A focus button (tag 0..5) was pressed: one step of that size and direction in live view.
    void handleChangeFocusInLiveViewMode(int tag);
    // False (after an alert) when the stored number of shots is 0 or less.
    bool validateFocusStackingEnteredValues();

    QPushButton *startButton() const { return m_startButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *liveViewStartButton() const { return m_liveViewStart; }
    QPushButton *liveViewStopButton() const { return m_liveViewStop; }
    QSpinBox *numOfShotsBox() const { return m_numOfShots; }
    QAbstractButton *stepSegment(int tag) const;
    QAbstractButton *focusButton(int tag) const;
    QLabel *takenShotsLabel() const { return m_taken; }
    QLabel *shotsLeftLabel() const { return m_left; }

signals:
    // Said in the panel's status line: why a series ended early.
    void noticeRequested(const QString &message);

private:
    void refreshState();
    void refreshProgress();
    CameraModel *activeCamera() const;

    CameraCollection *m_collection;
    PreferenceStore &m_preferences;
    std::unique_ptr<TaskAlertPresenter> m_defaultAlerts;
    TaskAlertPresenter *m_alerts;

    QPushButton *m_liveViewStart = nullptr;
    QPushButton *m_liveViewStop = nullptr;
    QButtonGroup *m_focusButtons = nullptr;
    QButtonGroup *m_stepSegments = nullptr;
    QSpinBox *m_numOfShots = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QLabel *m_taken = nullptr;
    QLabel *m_left = nullptr;
};
