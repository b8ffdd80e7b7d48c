#include "FileMappingTrap.h"

#include <QFile>

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> armed{false};
std::atomic<int> mapped{0};
dev_t trapDevice = 0;
ino_t trapInode = 0;
char trapPath[4096];

} // namespace

using MapFunction = void *(*)(void *, size_t, int, int, int, off_t);

// Every mmap() of the process comes here first (the executable's definition comes before the
// C library's, and a sanitizer's), then goes on to the next definition. Not under
// ThreadSanitizer: its runtime maps memory before it can answer dlsym(), so the trap stays
// unarmed there (mappings() stays 0) and the tests that use it check only what was read.
#ifndef __SANITIZE_THREAD__
extern "C" void *mmap(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    static const auto next = reinterpret_cast<MapFunction>(::dlsym(RTLD_NEXT, "mmap"));
    if (fd >= 0 && armed.load()) {
        struct stat status;
        if (::fstat(fd, &status) == 0 && status.st_dev == trapDevice && status.st_ino == trapInode) {
            mapped.fetch_add(1);
            if (::truncate(trapPath, 0) != 0)
                ::perror("FileMappingTrap: truncate");
        }
    }
    if (next)
        return next(address, length, protection, flags, fd, offset);
    return reinterpret_cast<void *>(::syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}
#endif

FileMappingTrap::FileMappingTrap(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (name.size() >= qsizetype(sizeof trapPath) || ::stat(name.constData(), &status) != 0)
        return;
    std::memcpy(trapPath, name.constData(), size_t(name.size()) + 1);
    trapDevice = status.st_dev;
    trapInode = status.st_ino;
    mapped.store(0);
    armed.store(true);
    m_set = true;
}

FileMappingTrap::~FileMappingTrap()
{
    if (m_set)
        armed.store(false);
}

int FileMappingTrap::mappings() const
{
    return mapped.load();
}
