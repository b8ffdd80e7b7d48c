/*
 * Shows one of two log files in a read-only text view and follows it as it grows. startOver resets
 * the view and the offset for the chosen path. refresh runs at construction, on show and on each
 * timer tick while shown, and appends the complete lines written since m_offset. Together,
 * m_offset and m_identity (the file's inode) decide when the text is dropped and the file read
 * from its start. The run chooser and showPreviousRun switch m_path, and the open button emits
 * whichever path is shown at that moment.
 */
#include "LogWindowController.h"

#include "Localization.h"
#include "TimeSource.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <sys/stat.h>

LogWindowController::LogWindowController(const QString &logFilePath, const QString &previousLogFilePath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_currentPath(logFilePath)
    , m_previousPath(previousLogFilePath)
    , m_path(logFilePath)
    , m_runChooser(new QComboBox(this))
    , m_text(new QPlainTextEdit(this))
    , m_rereadTimer(new QTimer(this))
{
    m_runChooser->setObjectName(QStringLiteral("logRunChooser"));
    m_runChooser->addItem(LocalizedString("Log of this run"));
    m_runChooser->addItem(LocalizedString("Log of the previous run"));
    // With no previous log the chooser stays disabled, and showPreviousRun falls back to this
    // run's log in any case.
    m_runChooser->setEnabled(!m_previousPath.isEmpty());
    connect(m_runChooser, &QComboBox::currentIndexChanged, this, [this](int index) { showPreviousRun(index == 1); });
    auto *open = new QPushButton(LocalizedString("Open log externally"), this);
    open->setObjectName(QStringLiteral("openLogExternallyButton"));
    connect(open, &QPushButton::clicked, this, [this] { emit openExternallyRequested(m_path); });
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 6, 6, 0);
    bar->addWidget(m_runChooser);
    bar->addStretch(1);
    bar->addWidget(open);

    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_text);
    resize(900, 500);
    // Read again every second while shown, as `tail -f` does: no notice from the file system is
    // needed, and a closed window reads nothing.
    m_rereadTimer->setObjectName(QStringLiteral("logRereadTimer"));
    m_rereadTimer->setInterval(TimeSource::realMilliseconds(1.0));
    connect(m_rereadTimer, &QTimer::timeout, this, &LogWindowController::refresh);
    startOver();
}

void LogWindowController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    m_rereadTimer->start();
}

void LogWindowController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_rereadTimer->stop();
}

void LogWindowController::showPreviousRun(bool previous)
{
    const QString path = previous && !m_previousPath.isEmpty() ? m_previousPath : m_currentPath;
    // Keeps the chooser in step with the path actually shown, for example back to index 0 when the
    // previous log is asked for but none exists. Setting the index it already has emits no change.
    m_runChooser->setCurrentIndex(path == m_currentPath ? 0 : 1);
    if (path == m_path)
        return;
    m_path = path;
    startOver();
}

void LogWindowController::startOver()
{
    setWindowTitle(LocalizedString("Log window title").arg(QFileInfo(m_path).fileName()));
    m_text->clear();
    m_offset = 0;
    // Zeroed together with the offset, so the next refresh adopts whatever inode it finds and
    // reads from the start.
    m_identity = 0;
    refresh();
}

void LogWindowController::refresh()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The message replaces the text, and the zeroed offset makes the next successful read
        // clear it, because the document is then not empty at offset 0.
        m_text->setPlainText(LocalizedString("Log file unreadable").arg(m_path, file.errorString()));
        m_offset = 0;
        return;
    }
    const qint64 size = file.size();
    // The next run replaces or empties the log: start over.
    struct stat status {};
    const ino_t identity = ::fstat(file.handle(), &status) == 0 ? status.st_ino : 0;
    // A log counts as new when its inode differs, when the file is shorter than what was already
    // read, or when text is shown while nothing of this file has been read, such as the error
    // message.
    if (identity != m_identity || size < m_offset || (m_offset == 0 && !m_text->document()->isEmpty())) {
        m_text->clear();
        m_offset = 0;
        m_identity = identity;
    }
    if (size == m_offset)
        return;
    qint64 from = m_offset;
    // Example: reading a 10 MiB log from offset 0 starts at 6 MiB, so only the last
    // MaximumShownBytes are read; the text shown so far is dropped, since a gap now separates it
    // from the new text.
    if (size - from > MaximumShownBytes) {
        from = size - MaximumShownBytes;
        m_text->clear();
    }
    file.seek(from);
    QByteArray added = file.read(size - from);
    // A line still being written waits for its end.
    const qsizetype lastLineEnd = added.lastIndexOf('\n');
    // Nothing is consumed and m_offset stays where it was, so the same bytes are read again on the
    // next tick.
    if (lastLineEnd < 0)
        return;
    // The newline itself is dropped because appendPlainText starts a new paragraph. Example:
    // reading from 100 and finding "ab\ncd", lastLineEnd is 2, "ab" is shown, m_offset becomes 103
    // and "cd" waits.
    added.truncate(lastLineEnd);
    m_offset = from + lastLineEnd + 1;

    QScrollBar *bar = m_text->verticalScrollBar();
    // Checked before appending: a view scrolled to the bottom follows the new lines, and otherwise
    // its scroll position is put back.
    const bool atEnd = bar->value() == bar->maximum();
    const int kept = bar->value();
    m_text->appendPlainText(QString::fromLocal8Bit(added));
    bar->setValue(atEnd ? bar->maximum() : kept);
}
