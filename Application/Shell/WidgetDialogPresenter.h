#pragma once

#include "DialogPresenter.h"

// The dialogs as message boxes, the addresses through the desktop's browser.
class WidgetDialogPresenter : public DialogPresenter
{
public:
    void showAlert(const Error &error) override;
    void showErrorDialog(QWidget *window, const Error &error) override;
    bool askAboutFeedback(QWidget *window) override;
    bool askToQuitDuringRun(QWidget *window, RunningWork work) override;
    bool askToResumeRun(QWidget *window, const QString &description) override;
    void showAbout(QWidget *window) override;
    bool openUrl(const QUrl &url) override;

    // The About box's title: the menu item's text without its keyboard mnemonic.
    static QString aboutTitle();
};
