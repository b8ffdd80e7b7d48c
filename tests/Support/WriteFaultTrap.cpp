/*
 * Makes writes below one folder behave as if the disk ran out of room. The constructor stores the
 * folder, a byte budget and an errno value in file-scope state and only then arms the trap, and
 * the write() override reads that state on each call. A write whose descriptor resolves below the
 * folder draws on the budget under the mutex; once the budget is spent, the call fails with the
 * stored errno and counts a refusal. The destructor disarms the trap.
 */
#include "WriteFaultTrap.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> armed{false};
std::atomic<int> refused{0};
std::mutex budgetMutex;
qint64 budget = 0;
int failure = 0;
char trapFolder[4096];   // with a trailing '/'

bool isBelowTrapFolder(int fd)
{
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    // The trailing '/' in trapFolder keeps a sibling such as /tmp/ab from matching a trap set on
    // /tmp/a.
    return std::strncmp(target, trapFolder, std::strlen(trapFolder)) == 0;
}

} // namespace

using WriteFunction = ssize_t (*)(int, const void *, size_t);

// Every write() of the process comes here first (the executable's definition comes before the
// C library's and a sanitizer's), then goes on to the next definition.
#ifndef __SANITIZE_THREAD__
extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    static const auto next = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    if (armed.load() && fd > 2 && isBelowTrapFolder(fd)) {
        std::lock_guard lock(budgetMutex);
        if (budget <= 0) {
            refused.fetch_add(1);
            errno = failure;
            return -1;
        }
        // A write larger than what is left is cut short: with 100 bytes left, a 150-byte write
        // passes 100 bytes, and the next write is refused.
        size = size_t(qMin<qint64>(qint64(size), budget));
        budget -= qint64(size);
    }
    if (next)
        return next(fd, data, size);
    return ::syscall(SYS_write, fd, data, size);
}
#endif

WriteFaultTrap::WriteFaultTrap(const QString &folder, qint64 allowedBytes, int error)
{
#ifndef __SANITIZE_THREAD__
    const QByteArray name = QFile::encodeName(folder) + '/';
    if (name.size() >= qsizetype(sizeof trapFolder))
        return;
    std::memcpy(trapFolder, name.constData(), size_t(name.size()) + 1);
    {
        std::lock_guard lock(budgetMutex);
        budget = allowedBytes;
        failure = error;
    }
    refused.store(0);
    armed.store(true);
    m_set = true;
#else
    Q_UNUSED(folder);
    Q_UNUSED(allowedBytes);
    Q_UNUSED(error);
#endif
}

WriteFaultTrap::~WriteFaultTrap()
{
    if (m_set)
        armed.store(false);
}

int WriteFaultTrap::refusals() const
{
    return refused.load();
}
