#include "WidgetDialogPresenter.h"

#include "ErrorMessageBox.h"
#include "Localization.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace {
void showErrorBox(QWidget *parent, const Error &error, Qt::WindowModality modality)
{
    ErrorMessageBox::show(parent, error.localizedDescription(),
                          LocalizedString("Error details format").arg(error.domain()).arg(error.code()), modality);
}
} // namespace

void WidgetDialogPresenter::showAlert(const Error &error)
{
    showErrorBox(QApplication::activeWindow(), error, Qt::ApplicationModal);
}

void WidgetDialogPresenter::showErrorDialog(QWidget *window, const Error &error)
{
    showErrorBox(window, error, Qt::WindowModal);
}

bool WidgetDialogPresenter::askAboutFeedback(QWidget *window)
{
    QMessageBox box(QMessageBox::Question, LocalizedString("NonLocalizedAppName"),
                    LocalizedString("Feedback question"), QMessageBox::NoButton, window);
    box.setInformativeText(LocalizedString("Feedback question details"));
    QPushButton *yes = box.addButton(LocalizedString("Feedback yes button"), QMessageBox::AcceptRole);
    box.addButton(LocalizedString("Feedback no button"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

void WidgetDialogPresenter::showAbout(QWidget *window)
{
    QMessageBox box(window);
    box.setWindowTitle(aboutTitle());
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setText(QStringLiteral("<b>%1</b> %2").arg(LocalizedString("NonLocalizedAppName"),
                                                   QApplication::applicationVersion()));
    box.setInformativeText(LocalizedString("About text"));
    box.exec();
}

QString WidgetDialogPresenter::aboutTitle()
{
    // The menu item's text without its keyboard mnemonic ("&&" stays one "&").
    QString title = LocalizedString("About menu item");
    title.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return title.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

bool WidgetDialogPresenter::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
