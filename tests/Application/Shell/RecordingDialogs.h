/*
 * Stands in for the dialog presenter during tests. Each call is counted or logged in a public
 * field instead of being shown, and it returns the answer a test has preset. Tests read the fields
 * afterwards to see what the user would have been asked.
 */
#pragma once

#include "DialogPresenter.h"

#include <QList>
#include <QStringList>

// Records what the application would show instead of showing it.
class RecordingDialogs : public DialogPresenter
{
public:
    void showAlert(const Error &error) override { alerts << error; }
    void showErrorDialog(QWidget *, const Error &error) override { errorDialogs << error; }
    bool askAboutFeedback(QWidget *) override
    {
        ++feedbackQuestions;
        // The answer is preset by the test and is false unless changed, so feedback is declined by
        // default.
        return feedbackAnswer;
    }
    bool askToQuitDuringRun(QWidget *, RunningWork work) override
    {
        ++quitDuringRunQuestions;
        // Only the most recent kind of work asked about is kept, so a second question overwrites
        // the first.
        quitDuringRunWork = work;
        return quitDuringRunAnswer;
    }
    bool askToResumeRun(QWidget *, const QString &description) override
    {
        resumeQuestions << description;
        return resumeAnswer;
    }
    void showAbout(QWidget *) override { ++aboutBoxes; }
    bool openUrl(const QUrl &url) override
    {
        openedUrls << url;
        return opensUrls;
    }

    QList<Error> alerts;
    QList<Error> errorDialogs;
    int feedbackQuestions = 0;
    bool feedbackAnswer = false;
    int quitDuringRunQuestions = 0;
    // The default is true, so quitting goes ahead unless a test chooses to stay.
    bool quitDuringRunAnswer = true;
    RunningWork quitDuringRunWork = RunningWork::IntervalRun;
    QStringList resumeQuestions;
    // The default is false, so an unfinished run is forgotten unless a test asks to resume it.
    bool resumeAnswer = false;
    int aboutBoxes = 0;
    QList<QUrl> openedUrls;
    bool opensUrls = true; // false: as on a computer without a desktop opener
};
