#pragma once

#include <QTimer>
#include <QWidget>

class QComboBox;
class QPlainTextEdit;

// A window that shows a log file and follows it as it grows, like `tail -f`: the file is read
// again every second while the window is shown, what was appended shows, and the view stays at the end unless the user
// has scrolled up. A log begun anew (by the next run) is shown from its start again. Only the
// last part of a very large log is read. The previous run's log can be shown instead.
class LogWindowController : public QWidget
{
    Q_OBJECT
public:
    explicit LogWindowController(const QString &logFilePath, const QString &previousLogFilePath = {},
                                 QWidget *parent = nullptr);

    // The log shown now: this run's, or the previous run's.
    QString logFilePath() const { return m_path; }
    QPlainTextEdit *textView() const { return m_text; }
    QComboBox *runChooser() const { return m_runChooser; }

    void showPreviousRun(bool previous);
    bool isShowingPreviousRun() const { return m_path == m_previousPath && m_path != m_currentPath; }

    // Reads what the file gained since the last read.
    void refresh();

    static constexpr qint64 MaximumShownBytes = 4 * 1024 * 1024;

signals:
    // The user asked to open the shown log in the desktop's program for it.
    void openExternallyRequested(const QString &logFilePath);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startOver();

    QString m_currentPath;
    QString m_previousPath;
    QString m_path;
    qint64 m_offset = 0;
    quint64 m_identity = 0; // the file's inode
    QComboBox *m_runChooser;
    QPlainTextEdit *m_text;
    QTimer *m_rereadTimer;
};
