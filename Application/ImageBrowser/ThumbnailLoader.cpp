#include "ThumbnailLoader.h"

#include <LibraryThumbnail.h>

#include <QThread>
#include <QThreadPool>

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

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
    , m_decode([](const QString &path, int side) { return LibraryThumbnail::thumbnailForFile(path, side); })
{
    m_pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    m_pool->setObjectName(QStringLiteral("Thumbnails"));
    m_cache.setMaxCost(DefaultCacheLimit);
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancelAll();
    m_pool->waitForDone();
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
    if (path.isEmpty() || m_pending.contains(path) || m_failed.contains(path))
        return {};
    const Token token = std::make_shared<std::atomic<bool>>(false);
    m_pending.insert(path, token);
    const int side = m_side;
    const DecodeFunction decode = m_decode;
    m_pool->start([this, path, token, side, decode] {
        if (token->load())
            return;   // scrolled away while queued
        lowerWorkerPriorityOnce();
        QImage image = decode(path, side);
        if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);   // drawn as is
        QMetaObject::invokeMethod(this, [this, path, token, side, image] { finish(path, token, side, image); },
                                  Qt::QueuedConnection);
    });
    return {};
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
}

void ThumbnailLoader::forget(const QString &path)
{
    cancel(path);
    m_cache.remove(path);
    m_failed.remove(path);
}
