/*
 * Builds the interval pane and drives the start of an interval run. The settings view keeps the
 * run's choices in the preferences, and the pane's start, stop and progress widgets sit below it.
 * Start reads the active camera, and an IntervalRunPlanner built from the preferences and the
 * current time checks and plans the run. The run then goes through the replaceable run starter.
 * Camera property observers call refreshState and refreshProgress, which read the active camera
 * each time and keep no copy of its state.
 */
#include "IntervalShootingViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "IntervalSettingsView.h"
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

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Looks up a registered transformer by name and returns its output as a string. Both names used in
// this file are registered in the constructor before refreshProgress first runs.
QString transformed(const char *transformer, const QVariant &value)
{
    return ValueTransformerRegistry::transformer(QString::fromLatin1(transformer))->transformedValue(value).toString();
}
} // namespace

// Alerts start out going to the owned default presenter, and the run starter starts out as the
// static startRun. The setters below fall back to these same two values.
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
    // Registered here because refreshProgress, called at the end of this constructor, already
    // looks both transformers up by name.
    SecondsToHHMMSSStringTransfromer::registerTransformer();
    ShotsLeftToStringTransformer::registerTransformer();

    // The settings view gets its parent from the layout below. Its change signal is forwarded so
    // that this class's own property notifies on the same change.
    m_settings = new IntervalSettingsView(preferences);
    connect(m_settings, &IntervalSettingsView::isWeekdayIntervalShootingSelectedChanged, this,
            &IntervalShootingViewController::isWeekdayIntervalShootingSelectedChanged);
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

    // These three properties decide which buttons work and whether the settings can be edited.
    // isIntervalShootingInProgress also appears in the next list because it changes both the
    // buttons and the countdown label.
    for (const char *property : {"isSessionOpened", "isIntervalShootingInProgress", "isIntervalShootingWaitingToStop"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refreshState(); });
    for (const char *property : {"isIntervalShootingInProgress", "intervalShootingNumOfTakenShots",
                                 "intervalShootingNumOfFailedShots",
                                 "intervalShootingNumOfShotsLeft", "intervalShootingSecondsLeftToNextShot"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refreshProgress(); });
    // Runs once so the buttons and labels match the current active camera, or its absence, before
    // any observed property changes.
    refreshState();
    refreshProgress();
}

IntervalShootingViewController::~IntervalShootingViewController() = default;

void IntervalShootingViewController::setRunStarter(RunStarter starter)
{
    // An empty function falls back to startRun, so m_runStarter is never empty when the start
    // handler calls it.
    m_runStarter = starter ? std::move(starter) : RunStarter(&IntervalShootingViewController::startRun);
}

void IntervalShootingViewController::setAlertPresenter(TaskAlertPresenter *presenter)
{
    // Null falls back to the owned default presenter, so m_alerts is never null.
    m_alerts = presenter ? presenter : m_defaultAlerts.get();
}

void IntervalShootingViewController::handleMatrixChanged(int day, bool on)
{
    m_settings->handleMatrixChanged(day, on);
}

int IntervalShootingViewController::intervalShootingStartType() const
{
    return m_settings->intervalShootingStartType();
}

int IntervalShootingViewController::intervalShootingEndType() const
{
    return m_settings->intervalShootingEndType();
}

bool IntervalShootingViewController::isWeekdayIntervalShootingSelected() const
{
    return m_settings->isWeekdayIntervalShootingSelected();
}

QAbstractButton *IntervalShootingViewController::dayToggle(int day) const
{
    return m_settings->dayToggle(day);
}

CameraModel *IntervalShootingViewController::activeCamera() const
{
    return m_collection->activeCameraObject();
}

// When the camera reports no valid Tv, shutterSeconds keeps the default value set by CameraFacts.
IntervalRunPlanner::CameraFacts IntervalShootingViewController::cameraFacts(const CameraModel &camera) const
{
    IntervalRunPlanner::CameraFacts facts;
    facts.isInBulbMode = camera.isCameraInBulbMode();
    if (camera.tv().isValid())
        facts.shutterSeconds = TvToSecondsTransformer::secondsFromTv(camera.tv().toUInt());
    return facts;
}

// The steps run in a fixed order: guard, planner checks, plan, hand-off to the camera, then
// notices and analytics. A failed check shows an alert and stops there, so nothing reaches the
// camera.
void IntervalShootingViewController::handleStartIntervalShootingButton()
{
    CameraModel *camera = activeCamera();
    if (!camera || camera->isIntervalShootingInProgress())
        return;
    // The planner reads the settings from the preferences and the time once, so the checks and the
    // plan agree on the same moment.
    const IntervalRunPlanner planner(m_preferences, TimeSource::now());
    const IntervalRunPlanner::CameraFacts facts = cameraFacts(*camera);
    if (const auto alert = planner.firstFailedCheck(facts)) {
        m_alerts->showAlert(this, LocalizedString(alert->titleKey), LocalizedString(alert->bodyKey));
        return;
    }
    const std::optional<IntervalRunPlan> run = planner.plan(facts);
    // An empty plan with no failed check returns without telling the user anything.
    if (!run)
        return;
    if (!m_runStarter(*camera, *run)) {
        // The camera's mode changed under the checks (the dial turned to or from bulb).
        emit errorRequested(LocalizedString("Interval shooting not started notice"));
        return;
    }
    // For example, if the plan was cut to its cap, the notice shows run->numOfShots, the count
    // actually sent to the camera.
    if (run->isNumOfShotsClamped)
        emit noticeRequested(LocalizedString("Interval shooting shots clamped notice").arg(run->numOfShots));

    // The two flags pick one of four event names, and a weekday schedule is logged as infinite.
    // For example, isBulb true with isWeekdaySchedule false gives "Interval bulb shooting
    // started".
    const char *event = run->isBulb ? (run->isWeekdaySchedule ? "Infinite interval bulb shooting started"
                                                               : "Interval bulb shooting started")
                                    : (run->isWeekdaySchedule ? "Infinite interval shooting started"
                                                              : "Interval shooting started");
    // The interval is logged as the raw preference text, not as a value taken from the plan.
    UsageAnalytics::logAnalyticsEvent(QString::fromLatin1(event),
                                      {{QStringLiteral("Camera name"), camera->cameraName().toString()},
                                       {QStringLiteral("Num of Shots"), QString::number(run->numOfShots)},
                                       {QStringLiteral("Interval"),
                                        m_preferences.value(IntervalShootingTimeBeetweenFramesPreferenceKey).toString()}});
}

// The two flags choose among four camera calls. Weekday runs pass the days and the daily start
// time, dated runs pass the start date, and bulb runs also pass the exposure. The camera's answer
// is returned unchanged.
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

// Does nothing without an active camera. refreshState only enables this button while a run is in
// progress and not yet waiting to stop.
void IntervalShootingViewController::handleStopIntervalShootingButton()
{
    if (CameraModel *camera = activeCamera())
        camera->intervalShootingStop();
}

// Stopping can only be true while running. For example, an open session with a run waiting to stop
// disables Start, Stop and the settings. An open session with no run enables Start and the
// settings only.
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

// Without an active camera every label is cleared. With one, the counts of the last run stay shown
// after it ends.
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
    // The shots-left count goes through the transformer, so the unlimited count of a weekday run
    // shows as text instead of digits.
    m_left->setText(transformed("ShotsLeftToStringTransformer", camera->intervalShootingNumOfShotsLeft()));
    // The counts of the last run stay in sight; a countdown without a run would promise a shot.
    m_nextShot->setText(camera->isIntervalShootingInProgress()
                            ? transformed("SecondsToHHMMSSStringTransfromer", camera->intervalShootingSecondsLeftToNextShot())
                            : QString());
}
