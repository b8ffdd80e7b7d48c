#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <deque>
#include <mutex>
#include <functional>
#include <memory>

class QThreadPool;

// The browser's thumbnails: made in the background on one worker per core with the library's
// thumbnail routine, at the side the grid draws them, and kept in a cache bounded in bytes
// (least recently used ones go first). A request that is no longer wanted (its cell scrolled
// away) is cancelled and, unless a worker has already begun it, never decoded. Lives on the
// main thread; results arrive there. Going away waits a few seconds at most for the workers: one
// stuck reading a file (a stalled network share) is left behind rather than holding up quit.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    using DecodeFunction = std::function<QImage(const QString &path, int side)>;

    static constexpr qint64 DefaultCacheLimit = 96 * 1024 * 1024;
    // How long going away waits for the workers to finish the thumbnails they have begun.
    static constexpr int QuitWaitMilliseconds = 3000;

    explicit ThumbnailLoader(QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // What makes one thumbnail (default: LibraryThumbnail::thumbnailForFile). Called on workers.
    void setDecodeFunction(DecodeFunction decode);

    // Longest side of the thumbnails in pixels (at most the library's 512). Changing it empties the cache.
    void setThumbnailSide(int side);
    int thumbnailSide() const { return m_side; }

    void setCacheLimit(qint64 bytes);
    qint64 cacheLimit() const { return m_cache.maxCost(); }
    // Bytes of pixels held by the cache now.
    qint64 cacheBytes() const { return m_cache.totalCost(); }

    // The cached thumbnail; when there is none, a request is started (unless one is under way
    // or the file could not be read) and a null image returned. thumbnailReady follows.
    QImage thumbnail(const QString &path);
    QImage cachedThumbnail(const QString &path) const;
    bool hasFailed(const QString &path) const { return m_failed.contains(path); }

    bool isPending(const QString &path) const { return m_pending.contains(path); }
    QStringList pendingPaths() const { return m_pending.keys(); }
    void cancel(const QString &path);
    void cancelAll();
    // Forgets the thumbnail of a file that changed or went away.
    void forget(const QString &path);

    int workerCount() const;

signals:
    void thumbnailReady(const QString &path);

private:
    using Token = std::shared_ptr<std::atomic<bool>>;
    struct Job
    {
        QString path;
        Token token;
        int side;
        DecodeFunction decode;
    };
    // The requests waiting for a worker. The main thread only appends under the lock and a
    // worker only takes one, so a paint never waits long for a worker.
    struct Queue
    {
        std::mutex mutex;
        std::deque<Job> jobs;
        int runningWorkers = 0;
        ThumbnailLoader *receiver = nullptr;   // cleared when the loader goes; workers then drop their results
    };
    static void runWorker(const std::shared_ptr<Queue> &queue);
    void finish(const QString &path, const Token &token, int side, const QImage &image);

    QThreadPool *m_pool;
    std::shared_ptr<Queue> m_queue;
    DecodeFunction m_decode;
    int m_side = 160;
    QCache<QString, QImage> m_cache;
    QHash<QString, Token> m_pending;   // value: the request's cancel mark
    QSet<QString> m_failed;            // unreadable files, and thumbnails larger than the whole cache
};
