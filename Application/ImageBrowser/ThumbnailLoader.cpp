#include "ThumbnailLoader.h"

#include <LibraryThumbnail.h>
#include <UndecodableFileName.h>

#include <QLoggingCategory>
#include <QThread>
#include <QThreadPool>

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcThumbnails, "korvelle.imagebrowser.thumbnails")

// Workers yield to the main thread when the cores are busy: scrolling stays smooth while
// thumbnails are made.
void lowerWorkerPriorityOnce()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const id_t thread = id_t(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        setpriority(PRIO_PROCESS, thread, std::min(current + 4, 19));
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent)
    , m_pool(new QThreadPool(this))
    , m_queue(std::make_shared<Queue>())
    , m_decode([](const QString &path, int side) { return LibraryThumbnail::thumbnailForFile(path, side); })
{
    m_pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    m_pool->setObjectName(QStringLiteral("Thumbnails"));
    m_cache.setMaxCost(DefaultCacheLimit);
    m_queue->receiver = this;
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancelAll();
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->receiver = nullptr;
    }
    if (!m_pool->waitForDone(QuitWaitMilliseconds)) {
        // The workers own all they still use (the queue, their job); the pool, whose
        // destructor would wait for them, is left to them.
        qCWarning(lcThumbnails) << "A thumbnail is still being read after" << QuitWaitMilliseconds
                                << "ms; not waiting for it";
        m_pool->setParent(nullptr);
    }
}

void ThumbnailLoader::setDecodeFunction(DecodeFunction decode)
{
    m_decode = std::move(decode);
}

void ThumbnailLoader::setThumbnailSide(int side)
{
    side = std::clamp(side, 16, LibraryThumbnail::MaximumSize);
    if (side == m_side)
        return;
    m_side = side;
    cancelAll();
    m_cache.clear();
    m_failed.clear();
}

void ThumbnailLoader::setCacheLimit(qint64 bytes)
{
    m_cache.setMaxCost(std::max<qint64>(0, bytes));
    m_failed.clear();   // a thumbnail too large for the old limit may fit now
}

int ThumbnailLoader::workerCount() const
{
    return m_pool->maxThreadCount();
}

QImage ThumbnailLoader::cachedThumbnail(const QString &path) const
{
    const QImage *image = m_cache.object(path);
    return image ? *image : QImage();
}

QImage ThumbnailLoader::thumbnail(const QString &path)
{
    if (const QImage *image = m_cache.object(path))
        return *image;
    // A name read lossily may lead to another file: no thumbnail rather than another's picture.
    if (path.isEmpty() || m_pending.contains(path) || m_failed.contains(path) || UndecodableFileName::isUndecodable(path))
        return {};
    const Token token = std::make_shared<std::atomic<bool>>(false);
    m_pending.insert(path, token);
    bool startWorker = false;
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->jobs.push_back({path, token, m_side, m_decode});
        if (m_queue->runningWorkers < m_pool->maxThreadCount()) {
            ++m_queue->runningWorkers;
            startWorker = true;
        }
    }
    if (startWorker)
        m_pool->start([queue = m_queue] { runWorker(queue); });
    return {};
}

// On a worker: takes requests in the order they were made until none is left.
void ThumbnailLoader::runWorker(const std::shared_ptr<Queue> &queue)
{
    lowerWorkerPriorityOnce();
    for (;;) {
        Job job;
        {
            std::lock_guard lock(queue->mutex);
            if (queue->jobs.empty()) {
                --queue->runningWorkers;
                return;
            }
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        if (job.token->load())
            continue;   // scrolled away while queued
        QImage image = job.decode(job.path, job.side);
        if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);   // drawn as is
        std::lock_guard lock(queue->mutex);   // the loader cannot go while the result is posted
        if (ThumbnailLoader *loader = queue->receiver) {
            QMetaObject::invokeMethod(loader, [loader, path = job.path, token = job.token, side = job.side, image] {
                loader->finish(path, token, side, image);
            }, Qt::QueuedConnection);
        }
    }
}

void ThumbnailLoader::finish(const QString &path, const Token &token, int side, const QImage &image)
{
    const auto pending = m_pending.constFind(path);
    if (pending == m_pending.cend() || pending.value() != token)
        return;   // cancelled, or asked again since
    m_pending.erase(pending);
    if (side != m_side)
        return;
    if (image.isNull()) {
        m_failed.insert(path);
    } else if (!m_cache.insert(path, new QImage(image), image.sizeInBytes())) {
        m_failed.insert(path);   // larger than the whole cache: drawn as a placeholder, not asked for again
    }
    emit thumbnailReady(path);
}

void ThumbnailLoader::cancel(const QString &path)
{
    if (const Token token = m_pending.take(path))
        token->store(true);
}

void ThumbnailLoader::cancelAll()
{
    for (const Token &token : std::as_const(m_pending))
        token->store(true);
    m_pending.clear();
    std::lock_guard lock(m_queue->mutex);
    m_queue->jobs.clear();
}

void ThumbnailLoader::forget(const QString &path)
{
    cancel(path);
    m_cache.remove(path);
    m_failed.remove(path);
}
