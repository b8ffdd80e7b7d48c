#include "DescriptorTableCopy.h"

#include <cstdlib>
#include <dirent.h>
#include <sched.h>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The descriptors open in the calling thread's table (not the process leader's, as /proc/self
// would give), without the one that lists them.
bool openDescriptors(std::set<int> *open)
{
    DIR *folder = ::opendir("/proc/thread-self/fd");
    if (!folder)
        return false;
    const int own = ::dirfd(folder);
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (entry->d_name[0] != '.' && *end == '\0' && descriptor != own)
            open->insert(int(descriptor));
    }
    ::closedir(folder);
    return true;
}

} // namespace

bool DescriptorTableCopy::run(const std::function<void()> &work, int spared)
{
    bool copied = false;
    std::vector<int> closedByWork;
    std::thread([&] {
        std::set<int> before;
        if (::unshare(CLONE_FILES) != 0 || !openDescriptors(&before))
            return;
        copied = true;
        work();
        std::set<int> after;
        if (!openDescriptors(&after))
            return; // what the work closed stays open in the process: a leak, never a wrong close
        for (const int descriptor : before)
            if (descriptor != spared && !after.count(descriptor))
                closedByWork.push_back(descriptor);
    }).join(); // the copy goes with the thread
    for (const int descriptor : closedByWork)
        ::close(descriptor);
    return copied;
}
