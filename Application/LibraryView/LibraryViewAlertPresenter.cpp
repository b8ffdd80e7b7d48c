/*
 * Both presenter methods pass their text to one helper that shows an error message box without
 * informative text: window-modal on the parent's top-level window, or application-modal when there
 * is no parent.
 */
#include "LibraryViewAlertPresenter.h"

#include <ErrorMessageBox.h>

#include <QWidget>

namespace {
void showBox(QWidget *parent, const QString &text, const QString &informative)
{
    ErrorMessageBox::show(parent ? parent->window() : nullptr, text, informative,
                          parent ? Qt::WindowModal : Qt::ApplicationModal);
}
} // namespace

void LibraryViewAlertPresenter::showAlert(QWidget *parent, const QString &message)
{
    showBox(parent, message, QString());
}

void LibraryViewAlertPresenter::showErrorDialog(QWidget *parent, const Error &error)
{
    showBox(parent, error.localizedDescription(), QString());
}
