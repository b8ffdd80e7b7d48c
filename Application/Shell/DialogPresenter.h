#pragma once

#include "Error.h"

#include <QUrl>

class QWidget;

// Every dialog and browser hand-off of the application shell goes through this interface, so
// that the shell can be driven without modal windows.
class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;

    // An application-wide alert for an error (does not block the caller). Alerts and error
    // dialogs come one at a time: one that comes while another is open joins it.
    virtual void showAlert(const Error &error) = 0;
    // The error dialog attached to a window (does not block the caller).
    virtual void showErrorDialog(QWidget *window, const Error &error) = 0;
    // The feedback question at quit; true when the user wants to give feedback. Modal.
    virtual bool askAboutFeedback(QWidget *window) = 0;
    // What a quit would stop.
    enum class RunningWork { IntervalRun, Bracketing, MovieRecording };
    // Quitting while an interval run is in progress stops the run (the next start offers to
    // resume it); a bracketing series or a movie recording ends there (what is taken is kept).
    // True when the user wants to quit all the same. Modal.
    virtual bool askToQuitDuringRun(QWidget *window, RunningWork work) = 0;
    // An interval run was left unfinished (`description` says which); true when the user wants
    // it resumed, false when it is to be forgotten. Modal.
    virtual bool askToResumeRun(QWidget *window, const QString &description) = 0;
    virtual void showAbout(QWidget *window) = 0;
    // False when no program could be started for it.
    virtual bool openUrl(const QUrl &url) = 0;
};
