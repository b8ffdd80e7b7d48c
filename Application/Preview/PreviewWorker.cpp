#include "PreviewWorker.h"

#include <QThreadPool>
#include <deque>
#include <mutex>

namespace {
std::mutex queueMutex;
std::deque<std::function<void()>> queue;
} // namespace

void PreviewWorker::run(std::function<void()> work)
{
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(std::move(work));
    }
    // Each task runs the oldest work queued; there is one task per work.
    QThreadPool::globalInstance()->start([] {
        std::function<void()> next;
        {
            std::lock_guard lock(queueMutex);
            next = std::move(queue.front());
            queue.pop_front();
        }
        next();
    });
}
