// The focus series of CameraModel: starting and stopping them, the state that mirrors their
// notifications, and the focus modes put back when the camera returns.
#include "CameraModel.h"

#include "Commands/FocusBracketingShootingStartCommand.h"
#include "FocusBracketingShootingNotifications.h"
#include "LiveViewFrameComparer.h"
#include "Localization.h"
#include "NotificationCenter.h"

namespace {
constexpr EdsInt32 ManualFocusAFMode = 3;
} // namespace

void CameraModel::setupFocusBracketing()
{
    m_liveViewFrameComparer = std::make_shared<LiveViewFrameComparer>();
    connect(this, &CameraModelState::evfImageChanged, this, [this] { m_liveViewFrameComparer->frameDidArrive(evfImage()); });
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(FocusBracketingShootingDidStartNotificationName, nullptr,
                       [this](const Notification &n) { handleFocusBracketingShootingDidStart(n); }, this);
    center.addObserver(FocusBracketingShootingProgressNotificationName, nullptr,
                       [this](const Notification &n) { handleFocusBracketingShootingProgress(n); }, this);
    center.addObserver(FocusBracketingShootingDidFinishNotificationName, nullptr,
                       [this](const Notification &n) { handleFocusBracketingShootingDidFinish(n); }, this);
    connect(this, &CameraModelState::isSessionOpenedChanged, this, [this] {
        if (isSessionOpened()) {
            restoreFocusModesLeftBehind();
            return;
        }
        // A series asked for whose command never ran (its queue went with the session): its
        // modes are put back when a camera connects again.
        if (m_focusSeriesSender && !m_focusSeriesStarted) {
            FocusBracketingShootingStartCommand::leaveFocusModesBehind(
                {focusBracketingShootingOldAfMode(), focusBracketingShootingOldEvfAfMode()});
            m_focusSeriesSender = nullptr;
            setIsFocusBracketingShootingWaitingToStop(false);
        }
    });
}

bool CameraModel::focusBracketingShootingStart(int numOfShots, EdsInt32 focusChangeCode)
{
    // Checked before anything changes: a refused start leaves the focus modes alone.
    if (numOfShots < 1 || !commandProcessor() || focusChangeCode < 10 || focusChangeCode > 15)
        return false;
    const EdsInt32 direction = edsEvfDriveLensFromFocusChangeDirection(focusChangeCode);
    // A start while a series is under way replaces it and keeps the modes saved by the first.
    if (!m_focusSeriesSender) {
        setFocusBracketingShootingOldAfMode(afMode());
        setFocusBracketingShootingOldEvfAfMode(evfAFMode());
    }
    setAfMode(ManualFocusAFMode);
    setEvfAFMode(ManualFocusEvfAFMode);
    auto command = std::make_shared<FocusBracketingShootingStartCommand>(
        shared_from_this(), numOfShots, direction,
        FocusBracketingShootingStartCommand::FocusModes{focusBracketingShootingOldAfMode(),
                                                        focusBracketingShootingOldEvfAfMode()},
        m_liveViewFrameComparer);
    m_focusSeriesSender = command.get();
    m_focusSeriesStarted = false;
    setIsFocusBracketingShootingWaitingToStop(false);
    postCommand(std::move(command));
    return true;
}

void CameraModel::focusBracketingShootingStop()
{
    if (!m_focusSeriesSender)
        return;
    setIsFocusBracketingShootingWaitingToStop(true);
    // Queued behind a start not yet run, so that it cancels that one too.
    postCommand(std::make_shared<FocusBracketingShootingStartCommand>(
        shared_from_this(), 0, 0, FocusBracketingShootingStartCommand::FocusModes{}, nullptr));
}

void CameraModel::handleFocusBracketingShootingDidStart(const Notification &notification)
{
    if (notification.sender != m_focusSeriesSender)
        return; // a series replaced before it began
    m_focusSeriesStarted = true;
    setIsFocusBracketingShootingInProgress(true);
    setFocusBracketingShootingNumOfShotsLeft(0);
    setFocusBracketingShootingNumOfTakenShots(0);
}

void CameraModel::handleFocusBracketingShootingProgress(const Notification &notification)
{
    if (notification.sender != m_focusSeriesSender)
        return;
    setFocusBracketingShootingNumOfTakenShots(notification.userInfo.value(FocusBracketingShootingProgressNumOfTakenShotsKey).toInt());
    setFocusBracketingShootingNumOfShotsLeft(notification.userInfo.value(FocusBracketingShootingProgressNumOfShotsLeftKey).toInt());
}

void CameraModel::handleFocusBracketingShootingDidFinish(const Notification &notification)
{
    // The end of a series that a newer one replaced leaves the newer one's state alone.
    if (notification.sender != m_focusSeriesSender)
        return;
    m_focusSeriesSender = nullptr;
    m_focusSeriesStarted = false;
    setIsFocusBracketingShootingInProgress(false);
    setIsFocusBracketingShootingWaitingToStop(false);
    // The series wrote the camera's modes itself; the program's own manual live-view mode
    // lives only here.
    if (isSessionOpened() && !notification.userInfo.value(FocusBracketingShootingRestoreLeftBehindKey).toBool()) {
        const QVariant evf = focusBracketingShootingOldEvfAfMode();
        if (evf.isValid())
            updateEvfAFMode(evf);
    }
    setFocusBracketingShootingOldAfMode({});
    setFocusBracketingShootingOldEvfAfMode({});
}

void CameraModel::restoreFocusModesLeftBehind()
{
    const auto modes = FocusBracketingShootingStartCommand::takeFocusModesLeftBehind();
    if (!modes)
        return;
    if (modes->afMode.isValid() && modes->afMode.toInt() != ManualFocusAFMode)
        setProperty(kEdsPropID_AFMode, EdsInt32(modes->afMode.toInt()));
    if (modes->evfAFMode.isValid()) {
        updateEvfAFMode(modes->evfAFMode);
        writeSettingToCamera(kEdsPropID_Evf_AFMode, EdsInt32(modes->evfAFMode.toInt()));
    }
    handleError(Error(KorvelleErrorDomainName, 0,
                      LocalizedString("The focus modes changed for focus bracketing were put back now that the camera is connected again.")));
}
