/*
 * Shows the alert window-modal over the parent's top-level window, or with no parent.
 */
#include "TaskAlertPresenter.h"

#include <ErrorMessageBox.h>

#include <QString>
#include <QWidget>

void TaskAlertPresenter::showAlert(QWidget *parent, const QString &message, const QString &informativeText)
{
    ErrorMessageBox::show(parent ? parent->window() : nullptr, message, informativeText, Qt::WindowModal);
}
