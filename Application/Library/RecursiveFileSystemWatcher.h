#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QSocketNotifier;

// Watches a folder and every folder below it (folders that appear later too) with inotify and
// reports, per burst of changes, each folder in which an entry was created, removed or renamed
// (full path, no trailing separator). A burst is reported `latency` seconds (program time)
// after its first event. Hidden entries are ignored.
//
// When a folder cannot be watched (the kernel's watch limit fs.inotify.max_user_watches or
// instance limit is reached, an unreadable folder), the watcher logs it and falls back to
// reporting the root folder periodically, so that changes are found by rescanning instead of
// being missed. The root may be a symbolic link; links to folders below it are not followed.
// When the root goes away (deleted, moved, unmounted) it is reported, looked for every
// `rootLookupInterval` seconds, and watched again with everything below it once it is back.
// Lives on the thread that made it.
class RecursiveFileSystemWatcher : public QObject
{
    Q_OBJECT
public:
    explicit RecursiveFileSystemWatcher(QObject *parent = nullptr);
    ~RecursiveFileSystemWatcher() override;

    // Starts watching `rootPath` (stopping any earlier watch). Returns false when the folder
    // could not be watched at all (it does not exist); a fallback to rescanning counts as watching.
    bool startWatching(const QString &rootPath, double latency = 1.0);
    void stopWatching();

    QString rootPath() const { return m_rootPath; }
    bool isRescanningPeriodically() const { return m_rescanTimer.isActive(); }
    bool isLookingForRoot() const { return m_rootLookupTimer.isActive(); }
    int watchCount() const { return int(m_pathByWatch.size()); }

    // Seconds between rescans of the root once the watch limit is reached.
    void setPeriodicRescanInterval(double seconds) { m_rescanInterval = seconds; }
    // Seconds between looks for a root folder that went away.
    void setRootLookupInterval(double seconds) { m_rootLookupInterval = seconds; }
    // Pretends the kernel allows only `count` watches per watcher (tests); -1 for no limit.
    void setWatchLimitForTesting(int count) { m_testWatchLimit = count; }

signals:
    void folderChanged(const QString &folderPath);

private:
    void readEvents();
    void addWatchesBelow(const QString &folderPath);
    bool addWatch(const QString &folderPath);
    void removeWatchesBelow(const QString &folderPath);
    void folderDidChange(const QString &folderPath);
    void deliverPending();
    void fallBackToRescanning(const QString &reason);
    void rootWentAway();
    void lookForRoot();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QString m_rootPath;
    double m_latency = 1.0;
    double m_rescanInterval = 10.0;
    double m_rootLookupInterval = 2.0;
    int m_testWatchLimit = -1;
    QHash<int, QString> m_pathByWatch;
    QHash<QString, int> m_watchByPath;
    QStringList m_pending;
    QTimer m_latencyTimer;
    QTimer m_rescanTimer;
    QTimer m_rootLookupTimer;
};
