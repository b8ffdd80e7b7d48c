#include "ThumbnailLoader.h"

#include <LibraryFolderScanner.h>
#include <LibraryThumbnail.h>
#include <MetaDataReader.h>
#include <MovieThumbnail.h>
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

bool isMovie(const QString &path)
{
    return LibraryFolderScanner::isMovieFileName(QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent)
    , m_pool(new QThreadPool(this))
    , m_queue(std::make_shared<Queue>())
    , m_decode([](const QString &path, int side) {
        // A movie by its first frame.
        return isMovie(path) ? MovieThumbnail::firstFrame(path, side) : LibraryThumbnail::thumbnailForFile(path, side);
    })
    , m_readRating([](const QString &path) { return isMovie(path) ? QVariant() : MetaDataReader(path).rating(); })
{
    MetaDataReader::initialize();   // before the first reader runs on a worker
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

void ThumbnailLoader::setRatingFunction(RatingFunction readRating)
{
    m_readRating = std::move(readRating);
}

void ThumbnailLoader::setThumbnailSide(int side)
{
    side = std::clamp(side, 16, LibraryThumbnail::MaximumSize);
    if (side == m_side)
        return;
    m_side = side;
    cancelAll();
    m_cache.clear();
}

void ThumbnailLoader::setCacheLimit(qint64 bytes)
{
    m_cache.setMaxCost(std::max<qint64>(0, bytes));
    // A thumbnail too large for the old limit may fit now.
    for (const QString &path : m_cache.keys()) {
        if (m_cache.object(path)->tooLarge)
            m_cache.remove(path);
    }
}

int ThumbnailLoader::workerCount() const
{
    return m_pool->maxThreadCount();
}

QImage ThumbnailLoader::cachedThumbnail(const QString &path) const
{
    const Entry *known = entry(path);
    return known ? known->image : QImage();
}

bool ThumbnailLoader::hasFailed(const QString &path) const
{
    const Entry *known = entry(path);
    return known && known->image.isNull();
}

std::optional<int> ThumbnailLoader::rating(const QString &path) const
{
    const Entry *known = entry(path);
    return known ? std::optional<int>(known->rating) : std::nullopt;
}

void ThumbnailLoader::setRating(const QString &path, int rating)
{
    if (Entry *known = m_cache.object(path))
        known->rating = rating;
}

QImage ThumbnailLoader::thumbnail(const QString &path)
{
    if (const Entry *known = entry(path))
        return known->image;   // null when it could not be made: not asked for again until the file changes
    // A name read lossily may lead to another file: no thumbnail rather than another's picture.
    if (path.isEmpty() || m_pending.contains(path) || UndecodableFileName::isUndecodable(path))
        return {};
    request(path, std::nullopt);
    return {};
}

void ThumbnailLoader::checkForChanges(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (m_pending.contains(path))
            m_checkAgain.insert(path);   // what is being read may be from before the change
        else if (const Entry *known = entry(path))
            request(path, known->stamp);
    }
}

void ThumbnailLoader::request(const QString &path, std::optional<FileStamp> known)
{
    const Token token = std::make_shared<std::atomic<bool>>(false);
    m_pending.insert(path, token);
    bool startWorker = false;
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->jobs.push_back({path, token, m_side, m_decode, m_readRating, known});
        if (m_queue->runningWorkers < m_pool->maxThreadCount()) {
            ++m_queue->runningWorkers;
            startWorker = true;
        }
    }
    if (startWorker)
        m_pool->start([queue = m_queue] { runWorker(queue); });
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
        const Result result = run(job);
        std::lock_guard lock(queue->mutex);   // the loader cannot go while the result is posted
        if (ThumbnailLoader *loader = queue->receiver) {
            QMetaObject::invokeMethod(loader, [loader, path = job.path, token = job.token, side = job.side, result] {
                loader->finish(path, token, side, result);
            }, Qt::QueuedConnection);
        }
    }
}

ThumbnailLoader::Result ThumbnailLoader::run(const Job &job)
{
    Result result;
    // The stamp is taken first: a file that changes while it is read is read again at the next check.
    result.entry.stamp = FileStamp::of(job.path);
    if (job.known && (*job.known == result.entry.stamp || !result.entry.stamp.exists())) {
        result.unchanged = true;
        return result;
    }
    result.entry.image = job.decode(job.path, job.side);
    if (!result.entry.image.isNull() && result.entry.image.format() != QImage::Format_ARGB32_Premultiplied)
        result.entry.image = result.entry.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);   // drawn as is
    if (job.readRating && !job.token->load())   // no longer wanted (or the loader went): no more reading
        result.entry.rating = qMax(0, job.readRating(job.path).toInt());
    return result;
}

void ThumbnailLoader::finish(const QString &path, const Token &token, int side, const Result &result)
{
    const auto pending = m_pending.constFind(path);
    if (pending == m_pending.cend() || pending.value() != token)
        return;   // cancelled, or asked again since
    m_pending.erase(pending);
    if (side != m_side)
        return;
    if (m_checkAgain.remove(path)) {
        const Entry *known = result.unchanged ? entry(path) : &result.entry;
        if (known)
            request(path, known->stamp);
    }
    if (result.unchanged)
        return;
    const qint64 bytes = result.entry.image.sizeInBytes();
    if (!m_cache.insert(path, new Entry(result.entry), std::max<qint64>(bytes, 1))) {
        // Larger than the whole cache: drawn as a placeholder, not asked for again.
        Entry tooLarge = result.entry;
        tooLarge.image = QImage();
        tooLarge.tooLarge = true;
        m_cache.insert(path, new Entry(tooLarge), 1);
    }
    emit thumbnailReady(path);
}

void ThumbnailLoader::cancel(const QString &path)
{
    m_checkAgain.remove(path);
    if (const Token token = m_pending.take(path))
        token->store(true);
}

void ThumbnailLoader::cancelAll()
{
    for (const Token &token : std::as_const(m_pending))
        token->store(true);
    m_pending.clear();
    m_checkAgain.clear();
    std::lock_guard lock(m_queue->mutex);
    m_queue->jobs.clear();
}
