#pragma once

#include <QString>

// Sends the process's standard error into a log file, so that a user can send it in with a
// problem report. Each start begins a new, empty log; everything written to descriptor 2 from
// then on, by any thread, lands in the file. A log file that cannot be created or opened leaves
// standard error as it was.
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

    QString logPath() const { return m_logPath; }
    // True when standard error now goes to the log file.
    bool isRedirected() const { return m_redirected; }

private:
    QString m_logPath;
    int m_fileDescriptor = -1;
    bool m_redirected = false;
};
