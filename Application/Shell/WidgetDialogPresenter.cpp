/*
 * Shows the presenter's dialogs as Qt message boxes. Errors go through ErrorMessageBox with the
 * error's domain and code as details. Questions are modal boxes run with exec() that return true
 * only when the accept button was clicked. openUrl hands the address to QDesktopServices and
 * returns its result.
 */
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
    // With no active window the alert has no parent; it is application-modal, so every window is
    // blocked, whereas showErrorDialog blocks only the given window.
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
    // Closing the box any way other than the yes button leaves clickedButton different from yes,
    // which answers false.
    return box.clickedButton() == yes;
}

namespace {
// A question with two answers; true for the first.
bool ask(QWidget *window, const QString &text, const QString &details, const QString &yesText, const QString &noText,
         bool yesIsDefault)
{
    QMessageBox box(QMessageBox::Question, LocalizedString("NonLocalizedAppName"), text, QMessageBox::NoButton, window);
    box.setInformativeText(details);
    QPushButton *yes = box.addButton(yesText, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(noText, QMessageBox::RejectRole);
    box.setDefaultButton(yesIsDefault ? yes : no);
    // Escape always picks the no button, so dismissing the box can never answer yes, whichever
    // button is the default.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
} // namespace

bool WidgetDialogPresenter::askToQuitDuringRun(QWidget *window, RunningWork work)
{
    // Staying is the default: a stray Return must not end a night's time-lapse.
    const char *question = "Quit during interval run question";
    const char *details = "Quit during interval run details";
    const char *quit = "Quit during interval run quit button";
    const char *stay = "Quit during interval run stay button";
    // Any RunningWork other than these two uses the interval-run texts. Bracketing keeps the
    // interval run's stay button, and only movie recording replaces all four texts.
    if (work == RunningWork::Bracketing) {
        question = "Quit during bracketing question";
        details = "Quit during bracketing details";
        quit = "Quit during bracketing quit button";
    } else if (work == RunningWork::MovieRecording) {
        question = "Quit during movie recording question";
        details = "Quit during movie recording details";
        quit = "Quit during movie recording quit button";
        stay = "Quit during movie recording stay button";
    }
    // Passing false makes stay the default button, so true comes back only when quit is clicked.
    return ask(window, LocalizedString(question), LocalizedString(details), LocalizedString(quit),
               LocalizedString(stay), false);
}

bool WidgetDialogPresenter::askToResumeRun(QWidget *window, const QString &description)
{
    // Here resuming is the default, so Return resumes while Escape picks the forget button and
    // returns false.
    return ask(window, LocalizedString("Resume interval run question"),
               LocalizedString("Resume interval run details").arg(description),
               LocalizedString("Resume interval run resume button"), LocalizedString("Resume interval run forget button"),
               true);
}

void WidgetDialogPresenter::showAbout(QWidget *window)
{
    QMessageBox box(window);
    box.setWindowTitle(aboutTitle());
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    // The bold application name is followed by the version the application reports.
    box.setText(QStringLiteral("<b>%1</b> %2").arg(LocalizedString("NonLocalizedAppName"),
                                                   QApplication::applicationVersion()));
    box.setInformativeText(LocalizedString("About text"));
    box.exec();
}

QString WidgetDialogPresenter::aboutTitle()
{
    // The menu item's text without its keyboard mnemonic ("&&" stays one "&").
    QString title = LocalizedString("About menu item");
    // Example: "&About A && B" becomes "&About A <0x01> B", then "About A <0x01> B" once the
    // single ampersand is removed, and finally "About A & B". The doubled pair is swapped out
    // first so that remove() cannot strip it.
    title.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return title.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

bool WidgetDialogPresenter::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
