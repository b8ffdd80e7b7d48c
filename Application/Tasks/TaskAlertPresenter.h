#pragma once

class QString;
class QWidget;

// How the task panes tell the user that a run cannot start. The default shows a window-modal
// message box with one button, one at a time (ErrorMessageBox), without blocking the caller;
// tests record.
class TaskAlertPresenter
{
public:
    virtual ~TaskAlertPresenter() = default;
    virtual void showAlert(QWidget *parent, const QString &message, const QString &informativeText);
};
