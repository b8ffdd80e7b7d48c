#pragma once

#include "Notification.h"

#include <QWidget>

class CameraCollection;
class CollapsiblePaneView;
class ExposureBracketingViewController;
class FocusBracketingViewController;
class IntervalShootingViewController;
class PreferenceStore;
class QLabel;
class StatusLabelController;

// The tasks panel: the shooting-task panes in a stack of collapsible panes (interval shooting
// first; the bracketing panes take the places after it) and a status line naming the camera and
// flashing the camera library's errors of a running sequence.
class TasksViewController : public QWidget
{
    Q_OBJECT
public:
    // Pane priorities: their order in the stack.
    enum PanePriority { IntervalShootingPane = 1, FocusBracketingPane = 2, ExposureBracketingPane = 3 };

    TasksViewController(CameraCollection *collection, PreferenceStore &preferences, QWidget *parent = nullptr);
    ~TasksViewController() override;

    IntervalShootingViewController *intervalShootingViewController() const { return m_interval; }
    ExposureBracketingViewController *exposureBracketingViewController() const { return m_exposureBracketing; }
    FocusBracketingViewController *focusBracketingViewController() const { return m_focusBracketing; }
    CollapsiblePaneView *paneView() const { return m_paneView; }
    StatusLabelController *statusLabelController() const { return m_statusLabelController; }

private:
    void handleCameraModelError(const Notification &notification);

    IntervalShootingViewController *m_interval = nullptr;
    ExposureBracketingViewController *m_exposureBracketing = nullptr;
    FocusBracketingViewController *m_focusBracketing = nullptr;
    CollapsiblePaneView *m_paneView = nullptr;
    QLabel *m_statusLabel = nullptr;
    StatusLabelController *m_statusLabelController = nullptr;
};
