/*
 * Lists a folder tree from disk with POSIX directory calls, one pool task per folder. Each task
 * lists only its own folder, appending subfolders and matching files to that folder object and
 * starting a new task for each subfolder. A shared ScanGroup counts the outstanding tasks, and
 * scan blocks until the count falls to zero. Since every folder object is filled by exactly one
 * task, no two tasks append to the same list.
 */
#include "LibraryFolderScanner.h"

#include "LibraryFolderObject.h"
#include "LibraryImageObject.h"
#include "LibraryMovieObject.h"

#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

QThreadPool &scanPool()
{
    // Created once and never deleted; it has at least two threads even where the ideal count is 1.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        p->setObjectName(QStringLiteral("Library scan"));
        return p;
    }();
    return *pool;
}

struct ScanGroup
{
    std::mutex mutex;
    std::condition_variable done;
    int pending = 0;

    void enter()
    {
        std::lock_guard lock(mutex);
        ++pending;
    }
    void leave()
    {
        std::lock_guard lock(mutex);
        if (--pending == 0)
            done.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return pending == 0; });
    }
};

bool endsWithAscii(const char *name, size_t length, const char *suffix)
{
    const size_t n = strlen(suffix);
    // Compares the last bytes of the name ignoring ASCII case; for example, "A.JPG" matches
    // ".jpg".
    return length >= n && strncasecmp(name + length - n, suffix, n) == 0;
}

enum class EntryKind { Folder, File, Unknown };

// Only regular files (and links to them) are listed: a FIFO, a socket or a device named like a
// picture would block or mislead whatever reads it.
EntryKind kindOf(int dirFd, const dirent *entry)
{
    switch (entry->d_type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
    // fstatat with flags 0 follows a link: a link to a regular file is listed, a link to a folder
    // is not entered, and a failed stat gives Unknown.
    case DT_UNKNOWN: {
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, 0) != 0)
            return EntryKind::Unknown;
        if (S_ISDIR(st.st_mode))
            return entry->d_type == DT_LNK ? EntryKind::Unknown : EntryKind::Folder;
        return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Unknown;
    }
    default:
        return EntryKind::Unknown;
    }
}

// `prefix` + `name` in one allocation. Names are UTF-8 (the 8-bit encoding of file names on
// Linux) and nearly always plain ASCII, which needs no decoding.
QString childPath(const QString &prefix, const char *name, size_t length)
{
    // A byte with the high bit set marks a non-ASCII name, which goes through QFile::decodeName.
    // Otherwise each byte widens to one QChar; for example, "/p/" plus "a.jpg" gives an
    // 8-character path.
    if (std::any_of(name, name + length, [](char c) { return c & 0x80; }))
        return prefix + QFile::decodeName(QByteArray(name, qsizetype(length)));
    QString path(prefix.size() + qsizetype(length), Qt::Uninitialized);   // exactly the size: nothing to squeeze
    QChar *out = std::copy(prefix.cbegin(), prefix.cend(), path.data());
    for (size_t i = 0; i < length; ++i)
        out[i] = QLatin1Char(name[i]);
    return path;
}

void scanFolder(LibraryFolderObject *folder, const std::shared_ptr<ScanGroup> &group);

void startScan(LibraryFolderObject *folder, const std::shared_ptr<ScanGroup> &group)
{
    // enter happens before the task is queued, and a task queues its children before it calls
    // leave, so pending cannot drop to zero while any folder below is still waiting to be listed.
    group->enter();
    // The lambda holds its own reference to the group, so the group stays alive after wait returns
    // while the last task is still inside leave.
    scanPool().start([folder, group] {
        scanFolder(folder, group);
        group->leave();
    });
}

void scanFolder(LibraryFolderObject *folder, const std::shared_ptr<ScanGroup> &group)
{
    const QByteArray folderPath = QFile::encodeName(folder->systemPath());
    DIR *dir = opendir(folderPath.constData());
    if (!dir)
        return;   // unreadable: no entries
    const int dirFd = dirfd(dir);
    // A '/' is added only when the path does not already end in one, so the root "/" does not
    // become "//".
    const QString prefix = folder->systemPath().endsWith(QLatin1Char('/')) ? folder->systemPath()
                                                                          : folder->systemPath() + QLatin1Char('/');
    while (const dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.')
            continue;   // hidden, and "." / ".."
        const size_t length = strlen(name);
        const EntryKind kind = kindOf(dirFd, entry);
        if (kind == EntryKind::Folder) {
            auto *child = new LibraryFolderObject(childPath(prefix, name, length));
            folder->appendChildNode(child);
            // The child's task may run while this loop keeps reading; it touches only the child.
            startScan(child, group);
        } else if (kind == EntryKind::File) {
            // Other regular files are skipped.
            if (endsWithAscii(name, length, ".jpg") || endsWithAscii(name, length, ".cr2"))
                folder->appendFileObject(new LibraryImageObject(childPath(prefix, name, length)));
            else if (endsWithAscii(name, length, ".avi") || endsWithAscii(name, length, ".mov"))
                folder->appendFileObject(new LibraryMovieObject(childPath(prefix, name, length)));
        }
    }
    closedir(dir);
}

bool endsWithIgnoringCase(QStringView name, const char *suffix)
{
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

void LibraryFolderScanner::scan(LibraryFolderObject *folder)
{
    auto group = std::make_shared<ScanGroup>();
    startScan(folder, group);
    // Blocks the calling thread until every task has left.
    group->wait();
}

bool LibraryFolderScanner::isPictureFileName(QStringView name)
{
    return endsWithIgnoringCase(name, ".jpg") || endsWithIgnoringCase(name, ".cr2");
}

bool LibraryFolderScanner::isMovieFileName(QStringView name)
{
    return endsWithIgnoringCase(name, ".avi") || endsWithIgnoringCase(name, ".mov");
}
