#pragma once

#include "IntervalRunPlanner.h"

#include <QWidget>
#include <functional>
#include <memory>

class CameraCollection;
class CameraModel;
class IntervalSettingsView;
class PreferenceStore;
class QAbstractButton;
class QLabel;
class QPushButton;
class TaskAlertPresenter;

// The interval pane: the run's settings (IntervalSettingsView), the checks before a start, Start
// and Stop, and the active camera's run progress (taken, failed, left, time to the next shot).
// The settings cannot be changed while a run is in progress: they show the run.
class IntervalShootingViewController : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isWeekdayIntervalShootingSelected READ isWeekdayIntervalShootingSelected NOTIFY
                   isWeekdayIntervalShootingSelectedChanged)
public:
    IntervalShootingViewController(CameraCollection *collection, PreferenceStore &preferences, QWidget *parent = nullptr);
    ~IntervalShootingViewController() override;

    // Alerts go to `presenter` (not owned) instead of message boxes; null restores the boxes.
    void setAlertPresenter(TaskAlertPresenter *presenter);
    // The call that hands a checked run to the camera model (tests record it); true when the
    // model took the run. By default the camera model's start of the run's kind.
    using RunStarter = std::function<bool(CameraModel &, const IntervalRunPlan &)>;
    void setRunStarter(RunStarter starter);
    static bool startRun(CameraModel &camera, const IntervalRunPlan &run);

    void handleStartIntervalShootingButton();
    void handleStopIntervalShootingButton();
    // A day toggle (1 = Monday ... 7 = Sunday) was turned on or off by the user. The last
    // selected day cannot be turned off.
    void handleMatrixChanged(int day, bool on);

    int intervalShootingStartType() const;
    int intervalShootingEndType() const;
    bool isWeekdayIntervalShootingSelected() const;

    QPushButton *startButton() const { return m_startButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QAbstractButton *dayToggle(int day) const;
    IntervalSettingsView *settingsView() const { return m_settings; }
    QLabel *takenShotsLabel() const { return m_taken; }
    QLabel *failedShotsLabel() const { return m_failed; }
    QLabel *shotsLeftLabel() const { return m_left; }
    QLabel *nextShotLabel() const { return m_nextShot; }

signals:
    void isWeekdayIntervalShootingSelectedChanged();
    // Said in the panel's status line: a run cut to the most shots one run can count, and a
    // run the camera model refused.
    void noticeRequested(const QString &message);
    void errorRequested(const QString &message);

private:
    void refreshState();
    void refreshProgress();
    IntervalRunPlanner::CameraFacts cameraFacts(const CameraModel &camera) const;
    CameraModel *activeCamera() const;

    CameraCollection *m_collection;
    PreferenceStore &m_preferences;
    std::unique_ptr<TaskAlertPresenter> m_defaultAlerts;
    TaskAlertPresenter *m_alerts;
    RunStarter m_runStarter;

    IntervalSettingsView *m_settings = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QLabel *m_taken = nullptr;
    QLabel *m_failed = nullptr;
    QLabel *m_left = nullptr;
    QLabel *m_nextShot = nullptr;
};
