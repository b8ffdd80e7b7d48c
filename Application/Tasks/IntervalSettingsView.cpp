/*
 * Builds the interval pane's settings form and binds each box both ways to a preference. Stored
 * values flow into the boxes through preference observers, under signal blockers, and user edits
 * are written straight back. The start-type and end-type handlers then adjust the dependent
 * preferences, the combo selection and which rows are visible. The day toggles are redrawn from
 * the stored list of weekdays. makeForm must run before observePreferences, because the observers
 * and connections use the widgets it creates.
 */
#include "IntervalSettingsView.h"

#include "IntervalRunPlanner.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "TimeSource.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {
// Longest choices the boxes offer (the stored values are checked before a start all the same).
constexpr int MaximumIntervalSeconds = 7 * 86400;
// 365 days, which is 31,536,000 seconds.
constexpr int MaximumDelaySeconds = 365 * 86400;

// Indexed by day minus 1, so entry 0 is day 1, Monday, matching the ids the toggles get in the
// group.
const char *const DayToggleKeys[] = {"Monday toggle", "Tuesday toggle", "Wednesday toggle", "Thursday toggle",
                                     "Friday toggle", "Saturday toggle", "Sunday toggle"};
const char *const DayNameKeys[] = {"Monday name", "Tuesday name", "Wednesday name", "Thursday name", "Friday name",
                                   "Saturday name", "Sunday name"};

// Drops seconds and milliseconds, so 14:05:42 becomes 14:05.
QTime hourAndMinute(const QDateTime &date)
{
    return QTime(date.time().hour(), date.time().minute());
}
} // namespace

IntervalSettingsView::IntervalSettingsView(PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("IntervalSettingsView"));
    makeForm();
    observePreferences();
}

void IntervalSettingsView::makeForm()
{
    // Rows are later shown and hidden by widget through this layout, which is why it is kept in
    // m_form.
    m_form = new QFormLayout(this);
    m_form->setContentsMargins(0, 0, 0, 0);

    m_startType = new QComboBox;
    m_startType->setObjectName(QStringLiteral("intervalStartType"));
    // The item index is what gets stored as the start type, so this order must follow types 0 to
    // 3.
    for (const char *key : {"Interval start now", "Interval start after delay", "Interval start at date",
                            "Interval start on weekdays"})
        m_startType->addItem(LocalizedString(key));
    m_form->addRow(LocalizedString("Interval start type"), m_startType);

    m_delay = new QSpinBox;
    m_delay->setObjectName(QStringLiteral("intervalDelay"));
    m_delay->setRange(0, MaximumDelaySeconds);
    m_delay->setSuffix(LocalizedString("Seconds suffix"));
    m_form->addRow(LocalizedString("Interval start delay"), m_delay);

    m_startDate = new QDateTimeEdit;
    m_startDate->setObjectName(QStringLiteral("intervalStartDate"));
    m_startDate->setCalendarPopup(true);
    m_startDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_form->addRow(LocalizedString("Interval start date"), m_startDate);

    m_startTime = new QTimeEdit;
    m_startTime->setObjectName(QStringLiteral("intervalStartTime"));
    m_startTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_form->addRow(LocalizedString("Interval daily start time"), m_startTime);

    m_days = new QWidget;
    m_days->setObjectName(QStringLiteral("intervalDays"));
    auto *daysLayout = new QHBoxLayout(m_days);
    daysLayout->setContentsMargins(0, 0, 0, 0);
    daysLayout->setSpacing(1);
    // The week takes the panel's whole width, the toggles sharing it down to their texts'
    // width, so that seven of them fit the narrowest panel.
    daysLayout->addWidget(new QLabel(LocalizedString("Interval days of week")));
    // The group is not exclusive, so any set of days can be on. Ids 1 to 7 are the stored day
    // numbers.
    m_dayGroup = new QButtonGroup(this);
    m_dayGroup->setExclusive(false);
    for (int day = 1; day <= 7; ++day) {
        auto *toggle = new QToolButton;
        toggle->setCheckable(true);
        // From the program's own table: a system without a locale names days by their numbers.
        toggle->setText(LocalizedString(DayToggleKeys[day - 1]));
        toggle->setToolTip(LocalizedString(DayNameKeys[day - 1]));
        toggle->setObjectName(QStringLiteral("intervalDay%1").arg(day));
        toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // With the Ignored width policy, this minimum of the text's width plus 6 pixels is the
        // only thing that keeps a toggle wide enough.
        toggle->setMinimumWidth(toggle->fontMetrics().horizontalAdvance(toggle->text()) + 6);
        m_dayGroup->addButton(toggle, day);
        daysLayout->addWidget(toggle);
    }
    // Redraws check the toggles under a blocker on the group, so only user clicks reach
    // handleMatrixChanged.
    connect(m_dayGroup, &QButtonGroup::idToggled, this, &IntervalSettingsView::handleMatrixChanged);
    m_form->addRow(m_days);

    m_interval = new QSpinBox;
    m_interval->setObjectName(QStringLiteral("intervalSeconds"));
    m_interval->setRange(0, MaximumIntervalSeconds);
    m_interval->setSuffix(LocalizedString("Seconds suffix"));
    m_form->addRow(LocalizedString("Interval between frames"), m_interval);

    m_endType = new QComboBox;
    m_endType->setObjectName(QStringLiteral("intervalEndType"));
    // As with the start types, the item index is the stored end type.
    for (const char *key : {"Interval end after frames", "Interval end at date", "Interval end frames each day",
                            "Interval end at time of day"})
        m_endType->addItem(LocalizedString(key));
    m_form->addRow(LocalizedString("Interval end type"), m_endType);

    m_frames = new QSpinBox;
    m_frames->setObjectName(QStringLiteral("intervalFrames"));
    // The frames box shares the planner's cap, so it cannot hold a count that the run would cut.
    m_frames->setRange(0, IntervalRunPlanner::MaximumNumOfShots);
    m_form->addRow(LocalizedString("Interval number of frames"), m_frames);

    m_endDate = new QDateTimeEdit;
    m_endDate->setObjectName(QStringLiteral("intervalEndDate"));
    m_endDate->setCalendarPopup(true);
    m_endDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    m_form->addRow(LocalizedString("Interval end date"), m_endDate);

    m_endTime = new QTimeEdit;
    m_endTime->setObjectName(QStringLiteral("intervalEndTime"));
    m_endTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_form->addRow(LocalizedString("Interval daily end time"), m_endTime);
}

void IntervalSettingsView::observePreferences()
{
    PreferenceStore &p = m_preferences;
    // The boxes show the stored values; a change by the user is stored (and comes back here).
    const auto followInteger = [this, &p](const QString &key, QSpinBox *box) {
        p.observe(key, this, [box](const QVariant &value) {
            const QSignalBlocker blocker(box);
            // A stored value outside the box's range is shown clamped but stays stored as it is: a
            // stored delay of -5 shows 0 until the user edits the box. The blocker stops setValue
            // from emitting valueChanged, which would write the value back.
            box->setValue(int(std::clamp<qint64>(value.toLongLong(), box->minimum(), box->maximum())));
        }, true);
        // Each edit is stored at once, with one write for every step of the spin box.
        connect(box, &QSpinBox::valueChanged, this, [key, &p](int value) { p.setValue(key, value); });
    };
    followInteger(IntervalShootingStartAfterIntervalInSecondsPreferenceKey, m_delay);
    followInteger(IntervalShootingEndAfterNumberOfFramesPreferenceKey, m_frames);
    followInteger(IntervalShootingTimeBeetweenFramesPreferenceKey, m_interval);

    // A date box and a time-of-day box share each stored date: the weekday schedule uses only
    // its hour and minute.
    const auto followDate = [this, &p](const QString &key, QDateTimeEdit *dateBox, QTimeEdit *timeBox) {
        p.observe(key, this, [dateBox, timeBox](const QVariant &value) {
            // The stored date is shown in local time in both boxes.
            const QDateTime date = value.toDateTime().toLocalTime();
            const QSignalBlocker dateBlocker(dateBox);
            const QSignalBlocker timeBlocker(timeBox);
            dateBox->setDateTime(date);
            timeBox->setTime(hourAndMinute(date));
        }, true);
        connect(dateBox, &QDateTimeEdit::dateTimeChanged, this, [key, &p](const QDateTime &date) { p.setValue(key, date); });
        connect(timeBox, &QTimeEdit::timeChanged, this, [key, &p](const QTime &time) {
            // Editing a time box stores that time on today's date and replaces the stored date
            // part, so a start two days ahead at 08:00, changed to 09:30, becomes today at 09:30.
            p.setValue(key, QDateTime(TimeSource::now().date(), time));
        });
    };
    followDate(IntervalShootingStartSpecificDatePreferenceKey, m_startDate, m_startTime);
    followDate(IntervalShootingEndSpecificDatePreferenceKey, m_endDate, m_endTime);

    // activated is emitted only for user choices, so setCurrentIndex in the type handlers stores
    // nothing.
    connect(m_startType, &QComboBox::activated, this,
            [&p](int index) { p.setValue(IntervalShootingStartTypePreferenceKey, index); });
    connect(m_endType, &QComboBox::activated, this,
            [&p](int index) { p.setValue(IntervalShootingEndTypePreferenceKey, index); });
    // The type handlers run on every stored change, including the end-type write that
    // startTypeDidChange makes.
    p.observe(IntervalShootingStartTypePreferenceKey, this, [this](const QVariant &) { startTypeDidChange(); }, true);
    p.observe(IntervalShootingEndTypePreferenceKey, this, [this](const QVariant &) { endTypeDidChange(); }, true);
    p.observe(IntervalShootingDaysOfWeekPreferenceKey, this, [this](const QVariant &) { redrawDayToggles(); }, true);
}

int IntervalSettingsView::intervalShootingStartType() const
{
    return int(m_preferences.integerValue(IntervalShootingStartTypePreferenceKey));
}

int IntervalSettingsView::intervalShootingEndType() const
{
    return int(m_preferences.integerValue(IntervalShootingEndTypePreferenceKey));
}

void IntervalSettingsView::startTypeDidChange()
{
    const int type = intervalShootingStartType();
    // A date start begins at the present moment, for the user to move on from there.
    if (type == 2 || type == 3)
        m_preferences.setValue(IntervalShootingStartSpecificDatePreferenceKey, TimeSource::now());
    // Every start-type change also resets the end type: 2, frames each day, for the weekday
    // schedule, and 0, after frames, otherwise. This keeps the end among those refreshVisibleRows
    // offers.
    m_preferences.setValue(IntervalShootingEndTypePreferenceKey, type == 3 ? 2 : 0);
    const bool weekday = type == 3;
    // The signal is emitted only when weekday mode actually changes.
    if (weekday != m_isWeekdayIntervalShootingSelected) {
        m_isWeekdayIntervalShootingSelected = weekday;
        emit isWeekdayIntervalShootingSelectedChanged();
    }
    const QSignalBlocker blocker(m_startType);
    // A stored type outside the items clears the selection with -1 instead of showing a wrong
    // entry.
    m_startType->setCurrentIndex(type >= 0 && type < m_startType->count() ? type : -1);
    refreshVisibleRows();
}

void IntervalSettingsView::endTypeDidChange()
{
    const int type = intervalShootingEndType();
    // Date and time-of-day ends start at the present moment, like the date starts.
    if (type == 1 || type == 3)
        m_preferences.setValue(IntervalShootingEndSpecificDatePreferenceKey, TimeSource::now());
    const QSignalBlocker blocker(m_endType);
    m_endType->setCurrentIndex(type >= 0 && type < m_endType->count() ? type : -1);
    refreshVisibleRows();
}

void IntervalSettingsView::refreshVisibleRows()
{
    const int start = intervalShootingStartType();
    const int end = intervalShootingEndType();
    const bool weekday = start == 3;
    // Each of these rows belongs to one type or one pair of types. For example, start 1 with end 0
    // shows only the delay and frames rows.
    m_form->setRowVisible(m_delay, start == 1);
    m_form->setRowVisible(m_startDate, start == 2);
    m_form->setRowVisible(m_startTime, weekday);
    m_form->setRowVisible(m_days, weekday);
    m_form->setRowVisible(m_frames, end == 0 || end == 2);
    m_form->setRowVisible(m_endDate, end == 1);
    m_form->setRowVisible(m_endTime, end == 3);
    // The ends offered: a total for a run, a daily one for the weekday schedule.
    if (auto *list = qobject_cast<QListView *>(m_endType->view())) {
        for (int row = 0; row < m_endType->count(); ++row)
            list->setRowHidden(row, weekday != (row >= 2));
    }
}

void IntervalSettingsView::redrawDayToggles()
{
    const QList<int> days = m_preferences.integerListValue(IntervalShootingDaysOfWeekPreferenceKey);
    const QSignalBlocker blocker(m_dayGroup);
    for (QAbstractButton *toggle : m_dayGroup->buttons())
        toggle->setChecked(days.contains(m_dayGroup->id(toggle)));
}

QAbstractButton *IntervalSettingsView::dayToggle(int day) const
{
    return m_dayGroup->button(day);
}

void IntervalSettingsView::handleMatrixChanged(int day, bool on)
{
    QList<int> days = m_preferences.integerListValue(IntervalShootingDaysOfWeekPreferenceKey);
    // Days are appended in click order, not sorted: [1, 3] with Friday turned on becomes [1, 3,
    // 5]. Turning a day off removes every copy of it, but only while two or more days are stored.
    if (on && !days.contains(day))
        days.append(day);
    else if (!on && days.size() >= 2)
        days.removeAll(day);
    // Stored on the next turn of the loop; the toggles are then redrawn from what is stored,
    // which turns the last day back on when the user tried to turn it off.
    QTimer::singleShot(0, this, [this, days] {
        m_preferences.setValue(IntervalShootingDaysOfWeekPreferenceKey, QVariant::fromValue(days));
        redrawDayToggles();
    });
}
