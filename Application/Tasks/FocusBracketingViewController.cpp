/*
 * Builds the focus-bracketing pane and keeps it in step with the collection's active camera.
 * Button presses and spin-box edits go straight to the camera or into the preferences. Starting a
 * series reads its step and shot count back from the preferences, not from the widgets. Property
 * observers on the active camera call refreshState and refreshProgress, which work out every
 * control's enabled state and both progress labels from scratch. A finish notification passes its
 * end-stop text on through noticeRequested; that observer is registered with this as context and
 * removed in the destructor.
 */
#include "FocusBracketingViewController.h"

#include "ActiveCameraPropertyObserver.h"
#include "CameraCollection.h"
#include "CameraModel.h"
#include "FocusBracketingShootingNotifications.h"
#include "KorvelleAssert.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "TaskAlertPresenter.h"
#include "UsageAnalytics.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Tags 0 to 5 index StepLabels and are also the button ids in both groups that segmentRow fills.
constexpr int NumOfSteps = 6;
constexpr int MaximumNumOfShots = 9999;
// Largest step near ... largest step far.
const char *const StepLabels[NumOfSteps] = {"◀◀◀", "◀◀", "◀", "▶", "▶▶", "▶▶▶"};
constexpr int LiveViewTab = 1;
constexpr int PictureTab = 0;

// Each button's tag is both its id in the group and its index in StepLabels, and its object name
// is the prefix plus the tag, such as focusStep3. Checkable rows keep a chosen button, while the
// others only report presses.
QHBoxLayout *segmentRow(QButtonGroup *group, bool checkable, const QString &namePrefix)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    for (int tag = 0; tag < NumOfSteps; ++tag) {
        auto *button = new QPushButton(QString::fromUtf8(StepLabels[tag]));
        button->setObjectName(namePrefix + QString::number(tag));
        button->setCheckable(checkable);
        // The chosen step stands out from the others (the style draws checked buttons faintly).
        if (checkable)
            button->setStyleSheet(QStringLiteral("QPushButton:checked { background: palette(highlight); "
                                                 "color: palette(highlighted-text); }"));
        // The row has no spacing, so this minimum width keeps the narrow arrow buttons clickable.
        button->setMinimumWidth(28);
        group->addButton(button, tag);
        row->addWidget(button);
    }
    return row;
}
} // namespace

FocusBracketingViewController::FocusBracketingViewController(CameraCollection *collection, PreferenceStore &preferences,
                                                             QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_preferences(preferences)
    , m_defaultAlerts(std::make_unique<TaskAlertPresenter>())
    , m_alerts(m_defaultAlerts.get())
{
    setObjectName(QStringLiteral("FocusBracketingView"));

    m_liveViewStart = new QPushButton(LocalizedString("Focus bracketing start live view button"));
    m_liveViewStart->setObjectName(QStringLiteral("focusLiveViewStart"));
    m_liveViewStop = new QPushButton(LocalizedString("Focus bracketing stop live view button"));
    m_liveViewStop->setObjectName(QStringLiteral("focusLiveViewStop"));
    connect(m_liveViewStart, &QPushButton::clicked, this, &FocusBracketingViewController::handleStartLiveViewMode);
    connect(m_liveViewStop, &QPushButton::clicked, this, &FocusBracketingViewController::handleStopLiveViewMode);

    // These buttons are not checkable, so each click is only a press, reported by its id through
    // idClicked.
    m_focusButtons = new QButtonGroup(this);
    QHBoxLayout *focusRow = segmentRow(m_focusButtons, false, QStringLiteral("focusButton"));
    connect(m_focusButtons, &QButtonGroup::idClicked, this, &FocusBracketingViewController::handleChangeFocusInLiveViewMode);

    m_stepSegments = new QButtonGroup(this);
    m_stepSegments->setExclusive(true);
    QHBoxLayout *stepRow = segmentRow(m_stepSegments, true, QStringLiteral("focusStep"));
    // A stored tag outside 0 to 5 checks segment 2 instead, so a stored 7 shows the third segment.
    // The preference itself is only written when the user clicks a segment.
    const int storedStep = int(preferences.integerValue(FocusStackingFocusStepTagPreferenceKey));
    if (QAbstractButton *segment = m_stepSegments->button(storedStep >= 0 && storedStep < NumOfSteps ? storedStep : 2))
        segment->setChecked(true);
    connect(m_stepSegments, &QButtonGroup::idClicked, this,
            [this](int tag) { m_preferences.setValue(FocusStackingFocusStepTagPreferenceKey, tag); });

    m_numOfShots = new QSpinBox;
    m_numOfShots->setObjectName(QStringLiteral("focusNumOfShots"));
    // The box allows 0 so that any stored count can be shown; a start with 0 is refused by
    // validateFocusStackingEnteredValues.
    m_numOfShots->setRange(0, MaximumNumOfShots);
    // The stored value is loaded before the change handler is connected, so filling the box does
    // not write it back.
    m_numOfShots->setValue(int(preferences.integerValue(FocusStackingNumOfShotsPreferenceKey)));
    connect(m_numOfShots, &QSpinBox::valueChanged, this,
            [this](int shots) { m_preferences.setValue(FocusStackingNumOfShotsPreferenceKey, shots); });

    m_startButton = new QPushButton(LocalizedString("Start focus bracketing button"));
    m_startButton->setObjectName(QStringLiteral("focusStart"));
    m_stopButton = new QPushButton(LocalizedString("Stop focus bracketing button"));
    m_stopButton->setObjectName(QStringLiteral("focusStop"));
    connect(m_startButton, &QPushButton::clicked, this, &FocusBracketingViewController::handleStartFocusBracketingButtonPress);
    connect(m_stopButton, &QPushButton::clicked, this, &FocusBracketingViewController::handleStopFocusBracketingButtonPress);
    m_taken = new QLabel;
    m_taken->setObjectName(QStringLiteral("focusTakenShots"));
    m_left = new QLabel;
    m_left->setObjectName(QStringLiteral("focusShotsLeft"));

    auto *layout = new QVBoxLayout(this);
    auto *liveView = new QHBoxLayout;
    liveView->addWidget(m_liveViewStart);
    liveView->addWidget(m_liveViewStop);
    layout->addLayout(liveView);
    auto *form = new QFormLayout;
    form->addRow(LocalizedString("Focus bracketing focus buttons label"), focusRow);
    form->addRow(LocalizedString("Focus bracketing step label"), stepRow);
    form->addRow(LocalizedString("Focus bracketing num of shots label"), m_numOfShots);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_stopButton);
    layout->addLayout(buttons);
    auto *progress = new QFormLayout;
    progress->addRow(LocalizedString("Focus bracketing shots taken"), m_taken);
    progress->addRow(LocalizedString("Focus bracketing shots left"), m_left);
    layout->addLayout(progress);

    // Each listed property of the active camera causes a full refreshState. The observers are not
    // kept in fields. isFocusBracketingShootingInProgress is in both lists because it affects both
    // the controls and whether progress is shown.
    for (const char *property : {"isSessionOpened", "isLiveViewModeActive", "isFocusBracketingShootingInProgress",
                                 "isFocusBracketingShootingWaitingToStop", "isIntervalShootingInProgress",
                                 "isExposureBracketingShootingInProgress", "isMovieRecordingInProgress"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refreshState(); });
    for (const char *property : {"isFocusBracketingShootingInProgress", "focusBracketingShootingNumOfTakenShots",
                                 "focusBracketingShootingNumOfShotsLeft"})
        new ActiveCameraPropertyObserver(collection, property, this, [this](const QVariant &) { refreshProgress(); });
    NotificationCenter::defaultCenter().addObserver(FocusBracketingShootingDidFinishNotificationName, nullptr,
                                                    [this](const Notification &n) {
        // Only a non-empty end-stop text is passed on; a finish without one shows nothing.
        const QString endStop = n.userInfo.value(FocusBracketingShootingEndStopKey).toString();
        if (!endStop.isEmpty())
            emit noticeRequested(endStop);
    }, this);
    // The controls and labels are computed once here from the camera as it is now.
    refreshState();
    refreshProgress();
}

FocusBracketingViewController::~FocusBracketingViewController()
{
    // Removes the finish-notification observer that was registered above with this as its context;
    // its lambda captures this.
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
}

void FocusBracketingViewController::setAlertPresenter(TaskAlertPresenter *presenter)
{
    m_alerts = presenter ? presenter : m_defaultAlerts.get();
}

QAbstractButton *FocusBracketingViewController::stepSegment(int tag) const
{
    return m_stepSegments->button(tag);
}

QAbstractButton *FocusBracketingViewController::focusButton(int tag) const
{
    return m_focusButtons->button(tag);
}

CameraModel *FocusBracketingViewController::activeCamera() const
{
    return m_collection->activeCameraObject();
}

bool FocusBracketingViewController::validateFocusStackingEnteredValues()
{
    // Reads the stored count, not the box. The two agree because every change in the box is stored
    // at once. A count of 0 or below shows the alert through m_alerts, which is the owned default
    // presenter unless another one was set.
    if (m_preferences.integerValue(FocusStackingNumOfShotsPreferenceKey) > 0)
        return true;
    m_alerts->showAlert(this, LocalizedString("Focus stacking invalid num of frames error title"),
                        LocalizedString("Focus stacking invalid num of frames error body"));
    return false;
}

void FocusBracketingViewController::handleStartFocusBracketingButtonPress()
{
    CameraModel *camera = activeCamera();
    // Returns without any alert when there is no camera or a series is already running; only a bad
    // shot count raises an alert.
    if (!camera || camera->isFocusBracketingShootingInProgress() || !validateFocusStackingEnteredValues())
        return;
    // The step comes from the preference written by segment clicks, not from the segment that is
    // checked.
    const int index = int(m_preferences.integerValue(FocusStackingFocusStepTagPreferenceKey));
    KORVELLE_PARAMETER_ASSERT(index >= 0 && index < NumOfSteps, );
    const int shots = int(m_preferences.integerValue(FocusStackingNumOfShotsPreferenceKey));
    // The lens is driven through live view: a stack started without it starts it first, as the
    // command-line stack does, instead of taking the same picture again and again.
    if (!camera->isLiveViewModeActive())
        handleStartLiveViewMode();
    // The step is sent as 10 plus the tag, the same offset handleChangeFocusInLiveViewMode uses,
    // so tag 2 sends 12 in both places. Live view is already on by this point, and it stays on if
    // the camera refuses the start; a refused start logs nothing.
    if (!camera->focusBracketingShootingStart(shots, 10 + index))
        return;
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Focus bracketing started"),
                                      {{QStringLiteral("Camera name"), camera->cameraName().toString()},
                                       {QStringLiteral("Num of Shots"), QString::number(shots)}});
}

void FocusBracketingViewController::handleStopFocusBracketingButtonPress()
{
    if (CameraModel *camera = activeCamera())
        camera->focusBracketingShootingStop();
}

void FocusBracketingViewController::handleStartLiveViewMode()
{
    CameraModel *camera = activeCamera();
    if (!camera)
        return;
    camera->startLiveViewMode();
    // The stored preview tab becomes 1 here and 0 when live view stops.
    m_preferences.setValue(SelectedPreviewPanelTabPreferenceKey, LiveViewTab);
}

void FocusBracketingViewController::handleStopLiveViewMode()
{
    CameraModel *camera = activeCamera();
    if (!camera)
        return;
    camera->stopLiveViewMode();
    // The lens is driven through live view: the series cannot go on without it.
    camera->focusBracketingShootingStop();
    m_preferences.setValue(SelectedPreviewPanelTabPreferenceKey, PictureTab);
}

void FocusBracketingViewController::handleChangeFocusInLiveViewMode(int tag)
{
    // Negative tags are ignored without a report, while tags from 6 upward trip the assertion.
    if (tag < 0)
        return;
    KORVELLE_PARAMETER_ASSERT(tag < NumOfSteps, );
    if (CameraModel *camera = activeCamera())
        camera->changeFocusInLiveViewMode(10 + tag);
}

// Every control is worked out from these flags alone, so the order in which properties change does
// not matter. For example, an open session with live view off and no series enables live-view
// start, the step segments, the shot box and Start, but not the focus buttons or Stop.
void FocusBracketingViewController::refreshState()
{
    CameraModel *camera = activeCamera();
    const bool open = camera && camera->isSessionOpened();
    const bool running = open && camera->isFocusBracketingShootingInProgress();
    const bool liveView = open && camera->isLiveViewModeActive();
    // One sequence drives the shutter at a time.
    const bool otherSequence = open
        && (camera->isIntervalShootingInProgress() || camera->isExposureBracketingShootingInProgress()
            || camera->isMovieRecordingInProgress());
    m_liveViewStart->setEnabled(open && !liveView);
    m_liveViewStop->setEnabled(liveView);
    for (QAbstractButton *button : m_focusButtons->buttons())
        button->setEnabled(liveView && !running);
    for (QAbstractButton *button : m_stepSegments->buttons())
        button->setEnabled(open && !running);
    m_numOfShots->setEnabled(open && !running);
    m_startButton->setEnabled(open && !running && !otherSequence);
    // running implies open, which implies a camera, so camera is only dereferenced when one
    // exists. Stop stays disabled once the series is waiting to stop.
    m_stopButton->setEnabled(running && !camera->isFocusBracketingShootingWaitingToStop());
}

void FocusBracketingViewController::refreshProgress()
{
    CameraModel *camera = activeCamera();
    // The counts stay visible after a series ends as long as the camera reports more than 0 taken
    // shots. With no camera, or nothing taken, both labels are emptied.
    const bool shown = camera && (camera->isFocusBracketingShootingInProgress() || camera->focusBracketingShootingNumOfTakenShots() > 0);
    m_taken->setText(shown ? QString::number(camera->focusBracketingShootingNumOfTakenShots()) : QString());
    m_left->setText(shown ? QString::number(camera->focusBracketingShootingNumOfShotsLeft()) : QString());
}
