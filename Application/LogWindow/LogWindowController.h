#pragma once

#include <QFileSystemWatcher>
#include <QWidget>

class QPlainTextEdit;

// A window that shows a log file and follows it as it grows, like `tail -f`: what is appended
// shows at once, and the view stays at the end unless the user has scrolled up. A log begun
// anew (emptied by the next run) is shown from its start again. Only the last part of a very
// large log is read.
class LogWindowController : public QWidget
{
    Q_OBJECT
public:
    explicit LogWindowController(const QString &logFilePath, QWidget *parent = nullptr);

    QString logFilePath() const { return m_path; }
    QPlainTextEdit *textView() const { return m_text; }

    // Reads what the file gained since the last read.
    void refresh();

    static constexpr qint64 MaximumShownBytes = 4 * 1024 * 1024;

private:
    QString m_path;
    qint64 m_offset = 0;
    quint64 m_identity = 0; // the file's inode
    QPlainTextEdit *m_text;
    QFileSystemWatcher m_watcher;
};
