#include "LibraryViewAlertPresenter.h"

#include <Localization.h>

#include <QMessageBox>
#include <QWidget>

namespace {
void showBox(QWidget *parent, const QString &text, const QString &informative)
{
    auto *box = new QMessageBox(QMessageBox::Warning, LocalizedString("NonLocalizedAppName"), text, QMessageBox::NoButton,
                                parent ? parent->window() : nullptr);
    box->addButton(LocalizedString("Alert OK button"), QMessageBox::AcceptRole);
    box->setInformativeText(informative);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->show();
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
