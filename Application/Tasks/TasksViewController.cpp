/*
 * Builds the tasks panel: three task panes stacked in a collapsible pane view inside a vertical
 * scroll area, with a shared status label below. Notices from all three panes and errors from the
 * interval and exposure panes go to the status label controller. The controller also follows the
 * active camera's name. Camera model error notifications are observed for this object's lifetime,
 * and only those from the Canon SDK domain reach the status line.
 */
#include "TasksViewController.h"

#include "CameraModel.h"
#include "CollapsiblePaneView.h"
#include "Error.h"
#include "ExposureBracketingViewController.h"
#include "FocusBracketingViewController.h"
#include "IntervalShootingViewController.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "SecondsToHHMMSSStringTransfromer.h"
#include "StatusLabelController.h"
#include "VerticalScrollArea.h"

#include <QLabel>
#include <QVBoxLayout>

TasksViewController::TasksViewController(CameraCollection *collection, PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TasksView"));
    // Registered before any pane is built, because the panes' progress labels look transformers up
    // by name.
    SecondsToHHMMSSStringTransfromer::registerTransformer();

    m_interval = new IntervalShootingViewController(collection, preferences);
    m_paneView = new CollapsiblePaneView(&preferences, QString());
    // Each pane is added with its own constant, after its heading text and widget.
    m_paneView->addPane(LocalizedString("Interval Shooting Panel Heading"), m_interval, IntervalShootingPane);
    m_focusBracketing = new FocusBracketingViewController(collection, preferences);
    m_paneView->addPane(LocalizedString("Focus Bracketing Panel Heading"), m_focusBracketing, FocusBracketingPane);
    m_exposureBracketing = new ExposureBracketingViewController(collection, preferences);
    m_paneView->addPane(LocalizedString("Expossure Bracketing Panel Heading"), m_exposureBracketing, ExposureBracketingPane);

    m_statusLabel = new QLabel;
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setWordWrap(true);
    // The controller owns the label's text, so every status message in this file goes through it.
    m_statusLabelController = new StatusLabelController(m_statusLabel, this);
    m_statusLabelController->observeActiveCameraName(collection);
    connect(m_interval, &IntervalShootingViewController::noticeRequested, m_statusLabelController,
            &StatusLabelController::setNotice);
    connect(m_interval, &IntervalShootingViewController::errorRequested, m_statusLabelController,
            &StatusLabelController::setErrorMessage);
    connect(m_focusBracketing, &FocusBracketingViewController::noticeRequested, m_statusLabelController,
            &StatusLabelController::setNotice);
    connect(m_exposureBracketing, &ExposureBracketingViewController::noticeRequested, m_statusLabelController,
            &StatusLabelController::setNotice);
    connect(m_exposureBracketing, &ExposureBracketingViewController::errorRequested, m_statusLabelController,
            &StatusLabelController::setErrorMessage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The stretch factor 1 gives the scroll area all spare height, so the status label keeps its
    // own height at the bottom.
    layout->addWidget(new VerticalScrollArea(m_paneView), 1);
    layout->addWidget(m_statusLabel);

    // The observer is registered with this as its context, which the destructor uses to remove it.
    // Without that removal, the lambda would be left holding a this pointer that no longer exists.
    NotificationCenter::defaultCenter().addObserver(CameraModelErrorNotificationString, nullptr,
                                                    [this](const Notification &n) { handleCameraModelError(n); }, this);
}

TasksViewController::~TasksViewController()
{
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
}

// Reads the Error from the notification's user info under the camera model error key. Only Canon
// SDK errors replace the status line.
void TasksViewController::handleCameraModelError(const Notification &notification)
{
    const Error error = notification.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>();
    // Errors of other domains are the application's to present.
    if (error.isCanonSDKError())
        m_statusLabelController->setErrorMessage(error.localizedDescription());
}
