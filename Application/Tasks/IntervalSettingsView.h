#pragma once

#include <QWidget>

class PreferenceStore;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QFormLayout;
class QSpinBox;
class QTimeEdit;

// The settings of an interval run, each kept in the preferences: the start (now, after a delay,
// at a date, or a weekday schedule with its day toggles and daily start time), the interval, and
// the end (after a number of frames, at a date, frames each day, until a time of day). Only the
// rows of the chosen start and end show. Choosing a start type stores the matching end type
// (frames each day for the weekday schedule, else after frames) and moves a date start to now;
// choosing a dated end moves the end date to now. The last selected day cannot be turned off.
class IntervalSettingsView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isWeekdayIntervalShootingSelected READ isWeekdayIntervalShootingSelected NOTIFY
                   isWeekdayIntervalShootingSelectedChanged)
public:
    explicit IntervalSettingsView(PreferenceStore &preferences, QWidget *parent = nullptr);

    int intervalShootingStartType() const;
    int intervalShootingEndType() const;
    bool isWeekdayIntervalShootingSelected() const { return m_isWeekdayIntervalShootingSelected; }
    // A day toggle (1 = Monday ... 7 = Sunday) was turned on or off by the user.
    void handleMatrixChanged(int day, bool on);
    QAbstractButton *dayToggle(int day) const;

signals:
    void isWeekdayIntervalShootingSelectedChanged();

private:
    void makeForm();
    void observePreferences();
    void startTypeDidChange();
    void endTypeDidChange();
    void redrawDayToggles();
    void refreshVisibleRows();

    PreferenceStore &m_preferences;
    bool m_isWeekdayIntervalShootingSelected = false;
    QFormLayout *m_form = nullptr;
    QComboBox *m_startType = nullptr;
    QSpinBox *m_delay = nullptr;
    QDateTimeEdit *m_startDate = nullptr;
    QTimeEdit *m_startTime = nullptr;
    QWidget *m_days = nullptr;
    QButtonGroup *m_dayGroup = nullptr;
    QSpinBox *m_interval = nullptr;
    QComboBox *m_endType = nullptr;
    QSpinBox *m_frames = nullptr;
    QDateTimeEdit *m_endDate = nullptr;
    QTimeEdit *m_endTime = nullptr;
};
