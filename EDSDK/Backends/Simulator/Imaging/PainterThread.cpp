#include "PainterThread.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// The work travels through this queue under a std::mutex rather than inside the runnable, so
// that ThreadSanitizer sees it handed from the caller to the pool thread and back.
struct Job
{
    const std::function<void()> *work = nullptr;
    bool done = false;
};

std::mutex queueMutex;
std::condition_variable jobDone;
std::deque<Job *> queue;

// One runnable for every job: each start takes the oldest job from the queue.
class QueueRunner : public QRunnable
{
public:
    QueueRunner() { setAutoDelete(false); }

    void run() override
    {
        Job *job = nullptr;
        {
            std::lock_guard lock(queueMutex);
            job = queue.front();
            queue.pop_front();
        }
        (*job->work)();
        std::lock_guard lock(queueMutex);
        job->done = true;
        jobDone.notify_all();
    }
};

} // namespace

void PainterThread::run(const std::function<void()> &work)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    static QueueRunner *const runner = new QueueRunner; // kept to the end: the pool may outlive statics
    Job job{&work};
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(&job);
    }
    // Qt keeps its own tasks in this pool short (pieces of fills, scaling and conversions); the
    // application runs its work in pools of its own.
    pool->start(runner);
    std::unique_lock lock(queueMutex);
    jobDone.wait(lock, [&] { return job.done; });
}
