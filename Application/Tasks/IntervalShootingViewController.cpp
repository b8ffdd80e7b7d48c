#include "IntervalShootingViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "KorvelleAssert.h"
#include "Localization.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "SecondsToHHMMSSStringTransfromer.h"
#include "ShotsLeftToStringTransformer.h"
#include "TaskAlertPresenter.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"
#include "ValueTables/TvToSecondsTransformer.h"
#include "ValueTransformerRegistry.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Longest choices the boxes offer (the stored values are checked before a start all the same).
constexpr int MaximumIntervalSeconds = 7 * 86400;
constexpr int MaximumDelaySeconds = 365 * 86400;

QString transformed(const char *transformer, const QVariant &value)
{
    return ValueTransformerRegistry::transformer(QString::fromLatin1(transformer))->transformedValue(value).toString();
}

QTime hourAndMinute(const QDateTime &date)
{
    return QTime(date.time().hour(), date.time().minute());
}
} // namespace

IntervalShootingViewController::IntervalShootingViewController(CameraCollection *collection,
                                                               PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_preferences(preferences)
    , m_defaultAlerts(std::make_unique<TaskAlertPresenter>())
    , m_alerts(m_defaultAlerts.get())
    , m_runStarter(&IntervalShootingViewController::startRun)
{
    setObjectName(QStringLiteral("IntervalShootingView"));
    SecondsToHHMMSSStringTransfromer::registerTransformer();
    ShotsLeftToStringTransformer::registerTransformer();

    m_settings = makeSettingsView();
    m_startButton = new QPushButton(LocalizedString("Start interval shooting button"));
    m_startButton->setObjectName(QStringLiteral("intervalStart"));
    m_stopButton = new QPushButton(LocalizedString("Stop interval shooting button"));
    m_stopButton->setObjectName(QStringLiteral("intervalStop"));
    connect(m_startButton, &QPushButton::clicked, this, &IntervalShootingViewController::handleStartIntervalShootingButton);
    connect(m_stopButton, &QPushButton::clicked, this, &IntervalShootingViewController::handleStopIntervalShootingButton);

    m_taken = new QLabel;
    m_failed = new QLabel;
    m_left = new QLabel;
    m_nextShot = new QLabel;
    m_taken->setObjectName(QStringLiteral("intervalTakenShots"));
    m_failed->setObjectName(QStringLiteral("intervalFailedShots"));
    m_left->setObjectName(QStringLiteral("intervalShotsLeft"));
    m_nextShot->setObjectName(QStringLiteral("intervalNextShot"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_settings);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_stopButton);
    layout->addLayout(buttons);
    auto *progress = new QFormLayout;
    progress->addRow(LocalizedString("Interval shots taken"), m_taken);
    progress->addRow(LocalizedString("Interval shots failed"), m_failed);
    progress->addRow(LocalizedString("Interval shots left"), m_left);
    progress->addRow(LocalizedString("Interval time to next shot"), m_nextShot);
    layout->addLayout(progress);

    observePreferences();
    for (const char *property : {"isSessionOpened", "isIntervalShootingInProgress", "isIntervalShootingWaitingToStop"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refreshState(); });
    for (const char *property : {"isIntervalShootingInProgress", "intervalShootingNumOfTakenShots",
                                 "intervalShootingNumOfFailedShots",
                                 "intervalShootingNumOfShotsLeft", "intervalShootingSecondsLeftToNextShot"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refreshProgress(); });
    refreshState();
    refreshProgress();
}

IntervalShootingViewController::~IntervalShootingViewController() = default;

void IntervalShootingViewController::setRunStarter(RunStarter starter)
{
    m_runStarter = starter ? std::move(starter) : RunStarter(&IntervalShootingViewController::startRun);
}

void IntervalShootingViewController::setAlertPresenter(TaskAlertPresenter *presenter)
{
    m_alerts = presenter ? presenter : m_defaultAlerts.get();
}

QWidget *IntervalShootingViewController::makeSettingsView()
{
    auto *view = new QWidget;
    m_form = new QFormLayout(view);
    m_form->setContentsMargins(0, 0, 0, 0);

    m_startType = new QComboBox;
    m_startType->setObjectName(QStringLiteral("intervalStartType"));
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
    m_dayGroup = new QButtonGroup(this);
    m_dayGroup->setExclusive(false);
    for (int day = 1; day <= 7; ++day) {
        auto *toggle = new QToolButton;
        toggle->setCheckable(true);
        toggle->setText(QLocale().dayName(day, QLocale::NarrowFormat));
        toggle->setToolTip(QLocale().dayName(day, QLocale::LongFormat));
        toggle->setObjectName(QStringLiteral("intervalDay%1").arg(day));
        m_dayGroup->addButton(toggle, day);
        daysLayout->addWidget(toggle);
    }
    daysLayout->addStretch();
    connect(m_dayGroup, &QButtonGroup::idToggled, this, &IntervalShootingViewController::handleMatrixChanged);
    m_form->addRow(LocalizedString("Interval days of week"), m_days);

    m_interval = new QSpinBox;
    m_interval->setObjectName(QStringLiteral("intervalSeconds"));
    m_interval->setRange(0, MaximumIntervalSeconds);
    m_interval->setSuffix(LocalizedString("Seconds suffix"));
    m_form->addRow(LocalizedString("Interval between frames"), m_interval);

    m_endType = new QComboBox;
    m_endType->setObjectName(QStringLiteral("intervalEndType"));
    for (const char *key : {"Interval end after frames", "Interval end at date", "Interval end frames each day",
                            "Interval end at time of day"})
        m_endType->addItem(LocalizedString(key));
    m_form->addRow(LocalizedString("Interval end type"), m_endType);

    m_frames = new QSpinBox;
    m_frames->setObjectName(QStringLiteral("intervalFrames"));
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
    return view;
}

void IntervalShootingViewController::observePreferences()
{
    PreferenceStore &p = m_preferences;
    // The boxes show the stored values; a change by the user is stored (and comes back here).
    const auto followInteger = [this, &p](const QString &key, QSpinBox *box) {
        p.observe(key, this, [box](const QVariant &value) {
            const QSignalBlocker blocker(box);
            box->setValue(int(std::clamp<qint64>(value.toLongLong(), box->minimum(), box->maximum())));
        }, true);
        connect(box, &QSpinBox::valueChanged, this, [key, &p](int value) { p.setValue(key, value); });
    };
    followInteger(IntervalShootingStartAfterIntervalInSecondsPreferenceKey, m_delay);
    followInteger(IntervalShootingEndAfterNumberOfFramesPreferenceKey, m_frames);
    followInteger(IntervalShootingTimeBeetweenFramesPreferenceKey, m_interval);

    // A date box and a time-of-day box share each stored date: the weekday schedule uses only
    // its hour and minute.
    const auto followDate = [this, &p](const QString &key, QDateTimeEdit *dateBox, QTimeEdit *timeBox) {
        p.observe(key, this, [dateBox, timeBox](const QVariant &value) {
            const QDateTime date = value.toDateTime().toLocalTime();
            const QSignalBlocker dateBlocker(dateBox);
            const QSignalBlocker timeBlocker(timeBox);
            dateBox->setDateTime(date);
            timeBox->setTime(hourAndMinute(date));
        }, true);
        connect(dateBox, &QDateTimeEdit::dateTimeChanged, this, [key, &p](const QDateTime &date) { p.setValue(key, date); });
        connect(timeBox, &QTimeEdit::timeChanged, this, [key, &p](const QTime &time) {
            p.setValue(key, QDateTime(TimeSource::now().date(), time));
        });
    };
    followDate(IntervalShootingStartSpecificDatePreferenceKey, m_startDate, m_startTime);
    followDate(IntervalShootingEndSpecificDatePreferenceKey, m_endDate, m_endTime);

    connect(m_startType, &QComboBox::activated, this,
            [&p](int index) { p.setValue(IntervalShootingStartTypePreferenceKey, index); });
    connect(m_endType, &QComboBox::activated, this,
            [&p](int index) { p.setValue(IntervalShootingEndTypePreferenceKey, index); });
    p.observe(IntervalShootingStartTypePreferenceKey, this, [this](const QVariant &) { startTypeDidChange(); }, true);
    p.observe(IntervalShootingEndTypePreferenceKey, this, [this](const QVariant &) { endTypeDidChange(); }, true);
    p.observe(IntervalShootingDaysOfWeekPreferenceKey, this, [this](const QVariant &) { redrawDayToggles(); }, true);
}

int IntervalShootingViewController::intervalShootingStartType() const
{
    return int(m_preferences.integerValue(IntervalShootingStartTypePreferenceKey));
}

int IntervalShootingViewController::intervalShootingEndType() const
{
    return int(m_preferences.integerValue(IntervalShootingEndTypePreferenceKey));
}

void IntervalShootingViewController::startTypeDidChange()
{
    const int type = intervalShootingStartType();
    // A date start begins at the present moment, for the user to move on from there.
    if (type == 2 || type == 3)
        m_preferences.setValue(IntervalShootingStartSpecificDatePreferenceKey, TimeSource::now());
    m_preferences.setValue(IntervalShootingEndTypePreferenceKey, type == 3 ? 2 : 0);
    const bool weekday = type == 3;
    if (weekday != m_isWeekdayIntervalShootingSelected) {
        m_isWeekdayIntervalShootingSelected = weekday;
        emit isWeekdayIntervalShootingSelectedChanged();
    }
    const QSignalBlocker blocker(m_startType);
    m_startType->setCurrentIndex(type >= 0 && type < m_startType->count() ? type : -1);
    refreshVisibleRows();
}

void IntervalShootingViewController::endTypeDidChange()
{
    const int type = intervalShootingEndType();
    if (type == 1 || type == 3)
        m_preferences.setValue(IntervalShootingEndSpecificDatePreferenceKey, TimeSource::now());
    const QSignalBlocker blocker(m_endType);
    m_endType->setCurrentIndex(type >= 0 && type < m_endType->count() ? type : -1);
    refreshVisibleRows();
}

void IntervalShootingViewController::refreshVisibleRows()
{
    const int start = intervalShootingStartType();
    const int end = intervalShootingEndType();
    const bool weekday = start == 3;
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

void IntervalShootingViewController::redrawDayToggles()
{
    const QList<int> days = m_preferences.integerListValue(IntervalShootingDaysOfWeekPreferenceKey);
    const QSignalBlocker blocker(m_dayGroup);
    for (QAbstractButton *toggle : m_dayGroup->buttons())
        toggle->setChecked(days.contains(m_dayGroup->id(toggle)));
}

QAbstractButton *IntervalShootingViewController::dayToggle(int day) const
{
    return m_dayGroup->button(day);
}

void IntervalShootingViewController::handleMatrixChanged(int day, bool on)
{
    QList<int> days = m_preferences.integerListValue(IntervalShootingDaysOfWeekPreferenceKey);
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

CameraModel *IntervalShootingViewController::activeCamera() const
{
    return m_collection->activeCameraObject();
}

IntervalRunPlanner::CameraFacts IntervalShootingViewController::cameraFacts(const CameraModel &camera) const
{
    IntervalRunPlanner::CameraFacts facts;
    facts.isInBulbMode = camera.isCameraInBulbMode();
    if (camera.tv().isValid())
        facts.shutterSeconds = TvToSecondsTransformer::secondsFromTv(camera.tv().toUInt());
    return facts;
}

void IntervalShootingViewController::handleStartIntervalShootingButton()
{
    CameraModel *camera = activeCamera();
    if (!camera || camera->isIntervalShootingInProgress())
        return;
    const IntervalRunPlanner planner(m_preferences, TimeSource::now());
    const IntervalRunPlanner::CameraFacts facts = cameraFacts(*camera);
    if (const auto alert = planner.firstFailedCheck(facts)) {
        m_alerts->showAlert(this, LocalizedString(alert->titleKey), LocalizedString(alert->bodyKey));
        return;
    }
    const std::optional<IntervalRunPlan> run = planner.plan(facts);
    if (!run)
        return;
    if (!m_runStarter(*camera, *run)) {
        // The camera's mode changed under the checks (the dial turned to or from bulb).
        emit errorRequested(LocalizedString("Interval shooting not started notice"));
        return;
    }
    if (run->isNumOfShotsClamped)
        emit noticeRequested(LocalizedString("Interval shooting shots clamped notice").arg(run->numOfShots));

    const char *event = run->isBulb ? (run->isWeekdaySchedule ? "Infinite interval bulb shooting started"
                                                               : "Interval bulb shooting started")
                                    : (run->isWeekdaySchedule ? "Infinite interval shooting started"
                                                              : "Interval shooting started");
    UsageAnalytics::logAnalyticsEvent(QString::fromLatin1(event),
                                      {{QStringLiteral("Camera name"), camera->cameraName().toString()},
                                       {QStringLiteral("Num of Shots"), QString::number(run->numOfShots)},
                                       {QStringLiteral("Interval"),
                                        m_preferences.value(IntervalShootingTimeBeetweenFramesPreferenceKey).toString()}});
}

bool IntervalShootingViewController::startRun(CameraModel &camera, const IntervalRunPlan &run)
{
    if (run.isBulb)
        return run.isWeekdaySchedule
                   ? camera.intervalBulbShootingStart(run.daysOfWeek, run.startTime, run.numOfShots, run.framesInterval,
                                                      run.exposure)
                   : camera.intervalBulbShootingStart(run.startDate, run.numOfShots, run.framesInterval, run.exposure);
    return run.isWeekdaySchedule
               ? camera.intervalShootingStart(run.daysOfWeek, run.startTime, run.numOfShots, run.framesInterval)
               : camera.intervalShootingStart(run.startDate, run.numOfShots, run.framesInterval);
}

void IntervalShootingViewController::handleStopIntervalShootingButton()
{
    if (CameraModel *camera = activeCamera())
        camera->intervalShootingStop();
}

void IntervalShootingViewController::refreshState()
{
    const CameraModel *camera = activeCamera();
    const bool open = camera && camera->isSessionOpened();
    const bool running = camera && camera->isIntervalShootingInProgress();
    const bool stopping = running && camera->isIntervalShootingWaitingToStop();
    m_startButton->setEnabled(open && !running);
    m_stopButton->setEnabled(running && !stopping);
    m_settings->setEnabled(!running);
}

void IntervalShootingViewController::refreshProgress()
{
    const CameraModel *camera = activeCamera();
    if (!camera) {
        for (QLabel *label : {m_taken, m_failed, m_left, m_nextShot})
            label->clear();
        return;
    }
    m_taken->setText(QString::number(camera->intervalShootingNumOfTakenShots()));
    m_failed->setText(QString::number(camera->intervalShootingNumOfFailedShots()));
    m_left->setText(transformed("ShotsLeftToStringTransformer", camera->intervalShootingNumOfShotsLeft()));
    // The counts of the last run stay in sight; a countdown without a run would promise a shot.
    m_nextShot->setText(camera->isIntervalShootingInProgress()
                            ? transformed("SecondsToHHMMSSStringTransfromer", camera->intervalShootingSecondsLeftToNextShot())
                            : QString());
}
