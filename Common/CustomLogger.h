#pragma once

#include <QString>

// Sends the process's standard error into a log file, so that a user can send it in with a
// problem report. Each start begins a new log and keeps the one before it beside it (one
// generation: the log of a run that crashed is still there when the user starts again to send
// it). Everything written to descriptor 2 from then on, by any thread, lands in the file, Qt's
// messages among it whatever Qt would otherwise do with them. A log file that cannot be created
// or opened leaves standard error as it was.
class CustomLogger
{
public:
    // Logs into defaultLogFilePath(); when no folder can be determined nothing is redirected.
    CustomLogger();
    // initWithLogFilePath
    explicit CustomLogger(const QString &logFilePath);
    ~CustomLogger();
    CustomLogger(const CustomLogger &) = delete;
    CustomLogger &operator=(const CustomLogger &) = delete;

    // "<NonLocalizedAppName>.log.txt" in the user's desktop folder (as the XDG user folders name
    // it) when there is one, else in the application's state folder; empty when neither can be
    // determined.
    static QString defaultLogFilePath();
    // Where the previous run's log is kept: "Korvelle.previous.log.txt" beside "Korvelle.log.txt".
    static QString previousLogFilePath(const QString &logFilePath);

    QString logPath() const { return m_logPath; }
    // True when standard error now goes to the log file.
    bool isRedirected() const { return m_redirected; }

private:
    QString m_logPath;
    int m_fileDescriptor = -1;
    bool m_redirected = false;
};
