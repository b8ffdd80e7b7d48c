#include "SyncRecorder.h"

#include <QFile>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> armed{false};
std::mutex stateMutex;
QByteArray watchedFile;
QByteArray durableBytes;
QStringList foldersSynced;

QByteArray pathOf(int fd)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target);
    return length > 0 ? QByteArray(target, int(length)) : QByteArray();
}

// Called after a sync of `fd` succeeded.
void noteSync(int fd)
{
    if (!armed.load())
        return;
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return;
    const QByteArray path = pathOf(fd);
    std::lock_guard lock(stateMutex);
    if (S_ISDIR(info.st_mode)) {
        foldersSynced << QFile::decodeName(path);
    } else if (path == watchedFile) {
        // Read through a descriptor of its own: the synced one may be open for writing only.
        QFile file(QFile::decodeName(path));
        durableBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
}

using SyncFunction = int (*)(int);

int forward(const char *name, int fd)
{
    const auto next = reinterpret_cast<SyncFunction>(::dlsym(RTLD_NEXT, name));
    const int result = next ? next(fd) : -1;
    if (result == 0)
        noteSync(fd);
    return result;
}

} // namespace

// Every fsync() and fdatasync() of the process comes here first, then goes on to the C library's.
#ifndef __SANITIZE_THREAD__
extern "C" int fsync(int fd)
{
    return forward("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return forward("fdatasync", fd);
}
#endif

SyncRecorder::SyncRecorder(const QString &file)
{
#ifndef __SANITIZE_THREAD__
    std::lock_guard lock(stateMutex);
    watchedFile = QFile::encodeName(file);
    durableBytes.clear();
    foldersSynced.clear();
    armed.store(true);
    m_set = true;
#else
    Q_UNUSED(file);
#endif
}

SyncRecorder::~SyncRecorder()
{
    armed.store(false);
}

QByteArray SyncRecorder::durable() const
{
    std::lock_guard lock(stateMutex);
    return durableBytes;
}

QStringList SyncRecorder::syncedFolders() const
{
    std::lock_guard lock(stateMutex);
    return foldersSynced;
}
