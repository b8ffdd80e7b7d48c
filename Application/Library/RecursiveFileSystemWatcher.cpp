/*
 * Keeps one inotify watch per folder below the root, with two hashes mapping watch descriptors to
 * paths and back, and turns kernel events into folder paths that are collected in m_pending and
 * emitted together when the single-shot latency timer fires. readEvents is driven by a socket
 * notifier on the non-blocking inotify descriptor: folders created or moved in are watched
 * recursively, and folders moved out are unwatched. Once a watch cannot be added, the periodic
 * rescan timer takes over and addWatch adds nothing more. When the root itself disappears, a
 * lookup timer polls for it. startWatching sets everything up, and stopWatching resets all of it.
 */
#include "RecursiveFileSystemWatcher.h"

#include <TimeSource.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <dirent.h>
#include <errno.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcWatcher, "korvelle.library.watcher")

// Links to folders below the library are not followed (the scan does not list them either),
// so a link that points back up can never make a loop. The library folder itself may be a link.
constexpr uint32_t WatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
                               | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// Without IN_DONT_FOLLOW, inotify_add_watch resolves a root that is a link and watches its target.
constexpr uint32_t RootWatchMask = WatchMask & ~IN_DONT_FOLLOW;

// The separator check keeps "/a/bc" from counting as inside "/a/b"; at(folder.size()) exists
// because an unequal path with that prefix is longer.
bool isInside(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

// Avoids a doubled separator when the folder is "/": "/" and "x" give "/x".
QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
} // namespace

RecursiveFileSystemWatcher::RecursiveFileSystemWatcher(QObject *parent)
    : QObject(parent)
{
    m_latencyTimer.setSingleShot(true);
    connect(&m_latencyTimer, &QTimer::timeout, this, &RecursiveFileSystemWatcher::deliverPending);
    // The interval is reread on each tick, so a new setPeriodicRescanInterval applies from the
    // next rescan; each tick reports the root as changed.
    connect(&m_rescanTimer, &QTimer::timeout, this, [this] {
        m_rescanTimer.setInterval(TimeSource::realMilliseconds(m_rescanInterval));
        folderDidChange(m_rootPath);
    });
    connect(&m_rootLookupTimer, &QTimer::timeout, this, &RecursiveFileSystemWatcher::lookForRoot);
}

RecursiveFileSystemWatcher::~RecursiveFileSystemWatcher()
{
    stopWatching();
}

bool RecursiveFileSystemWatcher::startWatching(const QString &rootPath, double latency)
{
    // Drops the earlier descriptor, watches, timers and pending folders before the new root is
    // taken.
    stopWatching();
    m_rootPath = QDir::cleanPath(rootPath);
    m_latency = latency;
    if (!QFileInfo(m_rootPath).isDir())
        return false;

    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        // Without an inotify instance only periodic rescans report changes, and this still counts
        // as watching.
        fallBackToRescanning(QString::fromLocal8Bit(strerror(errno)));
        return true;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RecursiveFileSystemWatcher::readEvents);
    addWatchesBelow(m_rootPath);
    return true;
}

void RecursiveFileSystemWatcher::stopWatching()
{
    m_latencyTimer.stop();
    m_rescanTimer.stop();
    m_rootLookupTimer.stop();
    m_pending.clear();
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);   // drops every watch
    m_fd = -1;
    m_pathByWatch.clear();
    m_watchByPath.clear();
}

bool RecursiveFileSystemWatcher::addWatch(const QString &folderPath)
{
    // Once rescanning, the rescans cover every folder, so no further watch is attempted; watches
    // already added keep reporting.
    if (m_rescanTimer.isActive())
        return false;
    // An already-watched path is let through, since adding it again only updates its existing
    // watch.
    if (m_testWatchLimit >= 0 && m_pathByWatch.size() >= m_testWatchLimit && !m_watchByPath.contains(folderPath)) {
        fallBackToRescanning(QStringLiteral("watch limit reached"));
        return false;
    }
    const uint32_t mask = folderPath == m_rootPath ? RootWatchMask : WatchMask;
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(folderPath).constData(), mask);
    if (wd < 0) {
        const int error = errno;
        // A folder below that went away meanwhile (or became a file) is reported by its parent;
        // anything else would leave changes unseen.
        if (folderPath == m_rootPath || (error != ENOENT && error != ENOTDIR))
            fallBackToRescanning(folderPath + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(error)));
        return false;
    }
    // inotify gives the same descriptor back for a folder watched again under a new path; dropping
    // the old path keeps the two hashes exact inverses.
    if (const QString old = m_pathByWatch.value(wd); !old.isEmpty())
        m_watchByPath.remove(old);   // the same folder under a new name
    m_pathByWatch.insert(wd, folderPath);
    m_watchByPath.insert(folderPath, wd);
    return true;
}

void RecursiveFileSystemWatcher::addWatchesBelow(const QString &folderPath)
{
    // A folder that could not be watched is not walked, so none of its subfolders get watches
    // either.
    if (!addWatch(folderPath))
        return;
    DIR *dir = opendir(QFile::encodeName(folderPath).constData());
    if (!dir)
        return;
    QStringList subfolders;
    while (const dirent *entry = readdir(dir)) {
        // A leading dot skips ".", ".." and hidden folders; DT_UNKNOWN comes from file systems
        // that do not fill d_type, so QFileInfo decides for those.
        if (entry->d_name[0] == '.' || (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN))
            continue;
        const QString path = joined(folderPath, QFile::decodeName(entry->d_name));
        if (entry->d_type == DT_DIR || QFileInfo(path).isDir())
            subfolders.append(path);
    }
    closedir(dir);
    // The recursion runs after closedir, so only one directory stream is open at a time however
    // deep the tree is.
    for (const QString &path : std::as_const(subfolders))
        addWatchesBelow(path);
}

void RecursiveFileSystemWatcher::removeWatchesBelow(const QString &folderPath)
{
    // Removes the folder's own watch and every watch whose path lies below it, matched by path
    // prefix.
    for (auto it = m_watchByPath.begin(); it != m_watchByPath.end();) {
        if (isInside(it.key(), folderPath)) {
            inotify_rm_watch(m_fd, it.value());
            m_pathByWatch.remove(it.value());
            it = m_watchByPath.erase(it);
        } else {
            ++it;
        }
    }
}

void RecursiveFileSystemWatcher::readEvents()
{
    // Aligned so that records can be read as inotify_event in place. The loop reads until read
    // returns nothing (EAGAIN on the non-blocking descriptor), so the notifier is left drained.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // Each record is the fixed header followed by `len` bytes of padded name.
            offset += ssize_t(sizeof(inotify_event) + event->len);

            // An overflow event carries no valid watch descriptor, so it is handled before the
            // lookup.
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: watch what is there now and rescan everything.
                addWatchesBelow(m_rootPath);
                folderDidChange(m_rootPath);
                continue;
            }
            const QString folder = m_pathByWatch.value(event->wd);
            if (folder.isEmpty())
                continue;
            // Sent after a watch is removed. The path is dropped only if it still maps to this
            // descriptor, so a newer watch on the same path survives.
            if (event->mask & IN_IGNORED) {
                m_pathByWatch.remove(event->wd);
                if (m_watchByPath.value(folder) == event->wd)
                    m_watchByPath.remove(folder);
                continue;
            }
            // Only the root's own removal matters here; a subfolder going away is also reported by
            // its parent's IN_DELETE or IN_MOVED_FROM event.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                if (folder == m_rootPath)
                    rootWentAway();
                continue;
            }
            if (event->len == 0 || event->name[0] == '.')
                continue;
            const QString entryPath = joined(folder, QFile::decodeName(event->name));
            // Contents that arrive with a folder produced no events of their own, so the whole new
            // tree is walked. A deleted folder needs no removal here, since its IN_IGNORED event
            // clears its watch.
            if (event->mask & IN_ISDIR) {
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    addWatchesBelow(entryPath);
                else if (event->mask & IN_MOVED_FROM)
                    removeWatchesBelow(entryPath);
            }
            // Every named event, for a file or a folder, reports the folder that holds the entry.
            folderDidChange(folder);
        }
    }
}

void RecursiveFileSystemWatcher::rootWentAway()
{
    // Deleted, moved away or unmounted: what is at the path now (nothing, or a new folder
    // later) is what counts, so every watch goes and the path is looked for until it is back.
    removeWatchesBelow(m_rootPath);
    // Reported at once, so listeners rescan and find the library empty before the path returns.
    folderDidChange(m_rootPath);
    qCInfo(lcWatcher).noquote() << QStringLiteral("The library folder %1 went away; looking for it every %2 s.")
                                       .arg(m_rootPath).arg(m_rootLookupInterval);
    m_rootLookupTimer.start(TimeSource::realMilliseconds(m_rootLookupInterval));
}

void RecursiveFileSystemWatcher::lookForRoot()
{
    // Polled on every tick of the lookup timer, which keeps running until the path is a folder
    // again.
    if (!QFileInfo(m_rootPath).isDir())
        return;
    m_rootLookupTimer.stop();
    qCInfo(lcWatcher).noquote() << QStringLiteral("The library folder %1 is back; watching it again.").arg(m_rootPath);
    addWatchesBelow(m_rootPath);
    folderDidChange(m_rootPath);
}

void RecursiveFileSystemWatcher::folderDidChange(const QString &folderPath)
{
    // Duplicates collapse into one entry, and folders keep the order in which they first changed.
    if (!m_pending.contains(folderPath))
        m_pending.append(folderPath);
    // Not restarted while it is running, so a steady stream of events is still delivered once
    // every latency period rather than postponed.
    if (!m_latencyTimer.isActive()) {
        m_latencyTimer.setInterval(TimeSource::realMilliseconds(m_latency));
        m_latencyTimer.start();
    }
}

void RecursiveFileSystemWatcher::deliverPending()
{
    // The list is emptied before the signals go out, so a slot that causes new changes starts a
    // fresh batch instead of altering this one.
    const QStringList folders = std::exchange(m_pending, {});
    for (const QString &folder : folders)
        emit folderChanged(folder);
}

void RecursiveFileSystemWatcher::fallBackToRescanning(const QString &reason)
{
    // The warning is logged once; later failures while rescanning is already on stay silent.
    if (m_rescanTimer.isActive())
        return;
    qCWarning(lcWatcher).noquote()
        << QStringLiteral("Cannot watch every folder below %1 (%2; see fs.inotify.max_user_watches and "
                          "max_user_instances). Rescanning the library every %3 s instead.")
               .arg(m_rootPath, reason).arg(m_rescanInterval);
    m_rescanTimer.setInterval(TimeSource::realMilliseconds(m_rescanInterval));
    m_rescanTimer.start();
}
