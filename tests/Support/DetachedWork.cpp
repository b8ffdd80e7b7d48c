/*
 * Starts the work on a detached thread and hands back a shared flag set once the work returns.
 */
#include "DetachedWork.h"

#include <thread>

std::shared_ptr<std::atomic<bool>> runDetached(std::function<void()> work)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([work = std::move(work), done] {
        work();
        done->store(true);
    }).detach();
    return done;
}
