#include "LogWindowController.h"

#include "Localization.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <sys/stat.h>

LogWindowController::LogWindowController(const QString &logFilePath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_path(logFilePath)
    , m_text(new QPlainTextEdit(this))
{
    setWindowTitle(LocalizedString("Log window title").arg(QFileInfo(logFilePath).fileName()));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(900, 500);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LogWindowController::refresh);
    refresh();
}

void LogWindowController::refresh()
{
    // A log that was replaced is no longer watched: watch the new file.
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_text->setPlainText(LocalizedString("Log file unreadable").arg(m_path, file.errorString()));
        m_offset = 0;
        return;
    }
    const qint64 size = file.size();
    // The next run replaces or empties the log: start over.
    struct stat status {};
    const ino_t identity = ::fstat(file.handle(), &status) == 0 ? status.st_ino : 0;
    if (identity != m_identity || size < m_offset || (m_offset == 0 && !m_text->document()->isEmpty())) {
        m_text->clear();
        m_offset = 0;
        m_identity = identity;
    }
    if (size == m_offset)
        return;
    qint64 from = m_offset;
    if (size - from > MaximumShownBytes) {
        from = size - MaximumShownBytes;
        m_text->clear();
    }
    file.seek(from);
    QByteArray added = file.read(size - from);
    // A line still being written waits for its end.
    const qsizetype lastLineEnd = added.lastIndexOf('\n');
    if (lastLineEnd < 0)
        return;
    added.truncate(lastLineEnd);
    m_offset = from + lastLineEnd + 1;

    QScrollBar *bar = m_text->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    const int kept = bar->value();
    m_text->appendPlainText(QString::fromLocal8Bit(added));
    bar->setValue(atEnd ? bar->maximum() : kept);
}
