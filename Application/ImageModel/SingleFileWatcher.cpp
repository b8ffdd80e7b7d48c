/*
 * Watches one file through an inotify descriptor that a QSocketNotifier reads on the event loop.
 * The file watch catches writes closed, attribute changes, deletion and moves. The folder watch
 * catches another file taking the name, matched against the stored encoded file name. readEvents
 * drains everything queued and emits once. watch() drains the events pending for the same path
 * before it replaces the watches.
 */
#include "SingleFileWatcher.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

SingleFileWatcher::SingleFileWatcher(QObject *parent)
    : QObject(parent)
{
    // Non-blocking, so the read loop in takeEvents ends when the queue is empty instead of
    // waiting.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SingleFileWatcher::readEvents);
    }
}

SingleFileWatcher::~SingleFileWatcher()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool SingleFileWatcher::watch(const QString &path)
{
    // Changes already queued for the file must not vanish with the old watches: a rewrite that
    // lands while the file is being read again is reported once the new watches are set.
    const bool pending = !m_path.isEmpty() && m_path == path && takeEvents();
    if (pending)
        QMetaObject::invokeMethod(this, [this, path] { emit fileChanged(path); }, Qt::QueuedConnection);
    stop();
    if (m_fd < 0)
        return false;
    const QFileInfo info(path);
    m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(),
                                IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
    m_folderWatch = inotify_add_watch(m_fd, QFile::encodeName(info.absolutePath()).constData(),
                                      IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR);
    // Succeeds when either watch could be added.
    if (m_watch < 0 && m_folderWatch < 0)
        return false;
    m_path = path;
    m_fileName = QFile::encodeName(info.fileName());
    return true;
}

void SingleFileWatcher::stop()
{
    if (m_watch >= 0)
        inotify_rm_watch(m_fd, m_watch);
    // Guards against removing the same descriptor twice.
    if (m_folderWatch >= 0 && m_folderWatch != m_watch)
        inotify_rm_watch(m_fd, m_folderWatch);
    m_watch = m_folderWatch = -1;
    m_path.clear();
    m_fileName.clear();
}

void SingleFileWatcher::readEvents()
{
    // One report for everything that arrived together.
    if (takeEvents()) {
        const QString path = m_path;   // a receiver may watch another file before it is done
        emit fileChanged(path);
    }
}

bool SingleFileWatcher::takeEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t length = read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // IN_IGNORED comes when a watch is removed (for example by stop), not from a change to
            // the file.
            if (m_watch >= 0 && event->wd == m_watch && !(event->mask & IN_IGNORED))
                changed = true;
            else if (m_folderWatch >= 0 && event->wd == m_folderWatch && event->len > 0 && m_fileName == event->name)
                changed = true;
            // Records vary in length: the fixed header plus len bytes of name.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return changed;
}
