/*
 * Builds the exposure-bracketing pane. It holds a shot-count spin box kept in the preferences,
 * mode and increment boxes that write straight to the active camera, the plan's description, start
 * and stop buttons and four progress counters. Refresh functions redraw the widgets from the
 * active camera whenever an ActiveCameraPropertyObserver sees a watched property change. Notices
 * and frame results from the NotificationCenter become noticeRequested and errorRequested signals.
 * The destructor removes those observers, which are registered with this object as their context.
 */
#include "ExposureBracketingViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "ExposureBracketingSeries.h"
#include "ExposureBracketingShootingNotifications.h"
#include "ExposureBracketingValuesToTextTransformer.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "UsageAnalytics.h"
#include "ValueTables/CameraValueTransformers.h"
#include "ValueTransformerRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Fills `box` with `values` (codes) shown through `table`, selecting `current`.
void fill(QComboBox *box, const char *table, const QVariant &values, int current)
{
    // Blocking signals keeps clear() and the refill from firing currentIndexChanged, which would
    // send the first item's code to the camera.
    const QSignalBlocker blocker(box);
    box->clear();
    const auto transformer = ValueTransformerRegistry::transformer(QString::fromLatin1(table));
    for (const QVariant &value : values.toList())
        box->addItem(transformer ? transformer->transformedValue(value).toString() : value.toString(), value);
    // A current code that is not among the values gives index -1, which leaves nothing selected.
    box->setCurrentIndex(box->findData(current));
}
} // namespace

ExposureBracketingViewController::ExposureBracketingViewController(CameraCollection *collection,
                                                                   PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("ExposureBracketingView"));
    // The pane shows the two bracketing tables; the description is made by the tasks panel's converter.
    registerCameraValueTransformers();
    ExposureBracketingValuesToTextTransformer::registerTransformer();

    m_numOfShots = new QSpinBox;
    m_numOfShots->setObjectName(QStringLiteral("exposureBracketingNumOfShots"));
    m_numOfShots->setRange(MinimumNumOfShots, MaximumNumOfShots);
    // The spin box clamps the stored count to its range. This runs before valueChanged is
    // connected, so restoring it writes nothing back to the preferences.
    m_numOfShots->setValue(storedNumOfShots());
    connect(m_numOfShots, &QSpinBox::valueChanged, this,
            [this](int shots) { m_preferences.setValue(ExposureBracketingNumOfShotsTagPreferenceKey, shots); });
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("exposureBracketingMode"));
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] {
        // While the box is empty or has nothing selected the index is -1, and nothing is sent.
        if (CameraModel *camera = activeCamera(); camera && m_mode->currentIndex() >= 0)
            camera->setExposureBracketingMode(m_mode->currentData().toInt());
    });
    m_increment = new QComboBox;
    m_increment->setObjectName(QStringLiteral("exposureBracketingIncrement"));
    connect(m_increment, &QComboBox::currentIndexChanged, this, [this] {
        if (CameraModel *camera = activeCamera(); camera && m_increment->currentIndex() >= 0)
            camera->setExposureBracketingIncrement(m_increment->currentData().toInt());
    });
    m_descriptionLabel = new QLabel;
    m_descriptionLabel->setObjectName(QStringLiteral("exposureDescription"));
    m_descriptionLabel->setWordWrap(true);
    m_startButton = new QPushButton(LocalizedString("Start exposure bracketing button"));
    m_startButton->setObjectName(QStringLiteral("exposureBracketingStart"));
    m_stopButton = new QPushButton(LocalizedString("Stop exposure bracketing button"));
    m_stopButton->setObjectName(QStringLiteral("exposureBracketingStop"));
    connect(m_startButton, &QPushButton::clicked, this,
            &ExposureBracketingViewController::handleStartExposureBracketingButtonPress);
    connect(m_stopButton, &QPushButton::clicked, this,
            &ExposureBracketingViewController::handleStopExposureBracketingButtonPress);
    m_taken = new QLabel;
    m_failed = new QLabel;
    m_left = new QLabel;
    m_offPlan = new QLabel;
    m_taken->setObjectName(QStringLiteral("exposureBracketingTakenShots"));
    m_failed->setObjectName(QStringLiteral("exposureBracketingFailedShots"));
    m_left->setObjectName(QStringLiteral("exposureBracketingShotsLeft"));
    m_offPlan->setObjectName(QStringLiteral("exposureBracketingOffPlanShots"));

    auto *layout = new QVBoxLayout(this);
    auto *settings = new QFormLayout;
    settings->addRow(LocalizedString("Exposure bracketing shots"), m_numOfShots);
    settings->addRow(LocalizedString("Exposure bracketing mode"), m_mode);
    settings->addRow(LocalizedString("Exposure bracketing increment"), m_increment);
    layout->addLayout(settings);
    layout->addWidget(m_descriptionLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_stopButton);
    layout->addLayout(buttons);
    auto *progress = new QFormLayout;
    progress->addRow(LocalizedString("Exposure bracketing shots taken"), m_taken);
    progress->addRow(LocalizedString("Exposure bracketing shots failed"), m_failed);
    progress->addRow(LocalizedString("Exposure bracketing shots left"), m_left);
    progress->addRow(LocalizedString("Exposure bracketing pictures off plan"), m_offPlan);
    layout->addLayout(progress);

    // A change in the possible modes first recomputes availability. The same property is also
    // watched below, so the choices and description are refreshed too.
    new ActiveCameraPropertyObserver(collection, "exposureBracketingModePossibleValues", this,
                                     [this](const QVariant &) { refreshPossibilityValues(); });
    for (const char *property : {"av", "tv", "avPossibleValues", "tvPossibleValues", "exposureBracketingMode",
                                 "exposureBracketingModePossibleValues", "exposureBracketingIncrement",
                                 "exposureBracketingIncrementPossibleValues"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) {
            refreshChoices();
            refreshExposureDescription();
        });
    // Session and running-state changes also refresh the description, because a finished series no
    // longer freezes the plan.
    for (const char *property : {"isSessionOpened", "isExposureBracketingShootingInProgress",
                                 "isExposureBracketingShootingWaitingToStop"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) {
            refreshState();
            refreshExposureDescription();
        });
    for (const char *property : {"exposureBracketingShootingNumOfTakenShots", "exposureBracketingShootingNumOfShotsLeft",
                                 "exposureBracketingShootingNumOfFailedShots", "exposureBracketingNumOfMismatchedShots"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refreshProgress(); });
    // Only the shot-count key matters. The spin box is updated with its signals blocked so the
    // value is not written straight back, and then the plan is described again.
    connect(&m_preferences, &PreferenceStore::changed, this, [this](const QString &key) {
        if (key != ExposureBracketingNumOfShotsTagPreferenceKey)
            return;
        const QSignalBlocker blocker(m_numOfShots);
        m_numOfShots->setValue(storedNumOfShots());
        refreshExposureDescription();
    });
    auto &center = NotificationCenter::defaultCenter();
    // handleNotice drops notices from cameras other than the active one, while handleShotDidEnd
    // reports failed frames whoever sent them.
    center.addObserver(ExposureBracketingNoticeNotificationName, nullptr,
                       [this](const Notification &n) { handleNotice(n); }, this);
    center.addObserver(ExposureBracketingShootingShotDidEndNotificationName, nullptr,
                       [this](const Notification &n) { handleShotDidEnd(n); }, this);

    // These run only after every widget exists, since each refresh touches several of them.
    refreshPossibilityValues();
    refreshChoices();
    refreshExposureDescription();
    refreshState();
    refreshProgress();
}

ExposureBracketingViewController::~ExposureBracketingViewController()
{
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
}

CameraModel *ExposureBracketingViewController::activeCamera() const
{
    return m_collection->activeCameraObject();
}

int ExposureBracketingViewController::storedNumOfShots() const
{
    return int(m_preferences.integerValue(ExposureBracketingNumOfShotsTagPreferenceKey));
}

void ExposureBracketingViewController::handleStartExposureBracketingButtonPress()
{
    CameraModel *camera = activeCamera();
    // A press while a series runs does nothing.
    if (!camera || camera->isExposureBracketingShootingInProgress())
        return;
    // The count is read from the preferences, not from the spin box.
    const int shots = storedNumOfShots();
    camera->exposureBracketingShootingStartWithNumOfShots(shots);
    // The event is logged after the start request, whatever its outcome.
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Exposure bracketing started"),
                                      {{QStringLiteral("Camera name"), camera->cameraName().toString()},
                                       {QStringLiteral("Num of Shots"), QString::number(shots)}});
}

void ExposureBracketingViewController::handleStopExposureBracketingButtonPress()
{
    if (CameraModel *camera = activeCamera())
        camera->exposureBracketingShootingStop();
}

void ExposureBracketingViewController::refreshPossibilityValues()
{
    const CameraModel *camera = activeCamera();
    const QVariantList modes = camera ? camera->exposureBracketingModePossibleValues().toList() : QVariantList{};
    m_avPossible = modes.contains(int(ExposureBracketingSeries::Aperture));
    // Aperture wins when both modes are offered: modes [Aperture, ShutterSpeed] give m_avPossible
    // true and m_tvPossible false, and m_available is true. An empty list, including when there is
    // no camera, makes both false and start unavailable.
    m_tvPossible = !m_avPossible && modes.contains(int(ExposureBracketingSeries::ShutterSpeed));
    m_available = m_avPossible || m_tvPossible;
    emit possibilityChanged();
    // Availability feeds the start button and the settings, so the state is recomputed at once.
    refreshState();
}

void ExposureBracketingViewController::refreshChoices()
{
    const CameraModel *camera = activeCamera();
    fill(m_mode, "ExposureBracketingModeTransformer", camera ? camera->exposureBracketingModePossibleValues() : QVariant(),
         camera ? camera->exposureBracketingMode() : 0);
    fill(m_increment, "ExposureBracketingIncrementTransformer",
         camera ? camera->exposureBracketingIncrementPossibleValues() : QVariant(),
         camera ? camera->exposureBracketingIncrement() : 0);
}

void ExposureBracketingViewController::refreshExposureDescription()
{
    const CameraModel *camera = activeCamera();
    // While a series runs the camera shows its frames' exposures: the plan stays as it was started.
    if (camera && camera->isExposureBracketingShootingInProgress())
        return;
    // With no camera the series is empty, so the text reads with 0 shots and no list.
    const QVariantList series = camera ? camera->exposureBracketingValuesWithNumOfShots(storedNumOfShots()) : QVariantList{};
    const QString description = ExposureBracketingValuesToTextTransformer::description(series);
    m_descriptionLabel->setText(description);
    // The signal fires only on a real change, so repeated refreshes with the same plan stay quiet.
    if (description != m_description) {
        m_description = description;
        emit exposureDescriptionChanged();
    }
    refreshState();
}

void ExposureBracketingViewController::refreshState()
{
    const CameraModel *camera = activeCamera();
    const bool open = camera && camera->isSessionOpened();
    const bool running = camera && camera->isExposureBracketingShootingInProgress();
    // Stop is offered only until the camera starts waiting to stop, so it cannot be requested
    // twice.
    const bool stopping = running && camera->isExposureBracketingShootingWaitingToStop();
    // Start needs an open session, a supported bracketing mode, a non-empty plan for the stored
    // count and no series running.
    const bool planned = open && !camera->exposureBracketingValuesWithNumOfShots(storedNumOfShots()).isEmpty();
    m_startButton->setEnabled(open && m_available && planned && !running);
    m_stopButton->setEnabled(running && !stopping);
    for (QWidget *setting : {static_cast<QWidget *>(m_numOfShots), static_cast<QWidget *>(m_increment)})
        setting->setEnabled(open && m_available && !running);
    // Only M mode offers a choice of what to vary.
    m_mode->setEnabled(open && m_mode->count() > 1 && !running);
}

void ExposureBracketingViewController::refreshProgress()
{
    const CameraModel *camera = activeCamera();
    // With no camera the counters are emptied rather than shown as zeros.
    if (!camera) {
        for (QLabel *label : {m_taken, m_failed, m_left, m_offPlan})
            label->clear();
        return;
    }
    m_taken->setText(QString::number(camera->exposureBracketingShootingNumOfTakenShots()));
    m_failed->setText(QString::number(camera->exposureBracketingShootingNumOfFailedShots()));
    m_left->setText(QString::number(camera->exposureBracketingShootingNumOfShotsLeft()));
    m_offPlan->setText(QString::number(camera->exposureBracketingNumOfMismatchedShots()));
}

void ExposureBracketingViewController::handleNotice(const Notification &notification)
{
    // The sender is compared as a pointer with the active camera, so notices from another attached
    // camera are ignored.
    if (notification.sender != activeCamera())
        return;
    const QString text = notification.userInfo.value(ExposureBracketingNoticeTextKey).toString();
    if (notification.userInfo.value(ExposureBracketingNoticeIsFaultKey).toBool())
        emit errorRequested(text);
    else
        emit noticeRequested(text);
}

void ExposureBracketingViewController::handleShotDidEnd(const Notification &notification)
{
    const QVariantMap &info = notification.userInfo;
    // Frames that succeed are shown only through the counters; only failures raise a message.
    if (info.value(ExposureBracketingShootingShotSucceededKey).toBool())
        return;
    const QString reason = info.value(ExposureBracketingShootingShotFailureReasonKey).toString();
    // The message gets the frame number, then the planned exposure as the series describes it,
    // then the reason.
    emit errorRequested(LocalizedString("Exposure bracketing frame failed notice")
                            .arg(info.value(ExposureBracketingShootingShotNumberKey).toInt())
                            .arg(ExposureBracketingSeries::describe(info.value(ExposureBracketingShootingShotPlannedExposureKey).toMap()),
                                 reason));
}
