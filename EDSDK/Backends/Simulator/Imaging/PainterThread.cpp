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

struct JobQueue
{
    std::mutex mutex;
    std::condition_variable jobDone;
    std::deque<Job *> jobs;
};

// Kept to the end, never destroyed: a pool thread may still signal through it while the
// statics of an ending process go.
JobQueue &jobQueue()
{
    static JobQueue *const queue = new JobQueue;
    return *queue;
}

// One runnable for every job: each start takes the oldest job from the queue.
class QueueRunner : public QRunnable
{
public:
    QueueRunner() { setAutoDelete(false); }

    void run() override
    {
        JobQueue &queue = jobQueue();
        Job *job = nullptr;
        {
            std::lock_guard lock(queue.mutex);
            job = queue.jobs.front();
            queue.jobs.pop_front();
        }
        (*job->work)();
        std::lock_guard lock(queue.mutex);
        job->done = true;
        queue.jobDone.notify_all();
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
    JobQueue &queue = jobQueue();
    {
        std::lock_guard lock(queue.mutex);
        queue.jobs.push_back(&job);
    }
    // Qt keeps its own tasks in this pool short (pieces of fills, scaling and conversions); the
    // application runs its work in pools of its own.
    pool->start(runner);
    std::unique_lock lock(queue.mutex);
    queue.jobDone.wait(lock, [&] { return job.done; });
}
