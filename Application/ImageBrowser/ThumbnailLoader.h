#pragma once

#include "FileStamp.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <atomic>
#include <deque>
#include <mutex>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// The browser's thumbnails: made in the background on one worker per core with the library's
// thumbnail routine, at the side the grid draws them, and kept in a cache bounded in bytes
// (least recently used ones go first). A request that is no longer wanted (its cell scrolled
// away) is cancelled and, unless a worker has already begun it, never decoded. Lives on the
// main thread; results arrive there. Going away waits a few seconds at most for the workers: one
// stuck reading a file (a stalled network share) is left behind rather than holding up quit.
//
// With each thumbnail the worker reads the picture's star rating and notes the file's stamp, so
// that a file saved over (by an editor, or by a rating write) is found by checkForChanges and
// read again; a file that could not be read is tried again once it changes.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    using DecodeFunction = std::function<QImage(const QString &path, int side)>;
    // The star rating the file carries, an invalid value for none.
    using RatingFunction = std::function<QVariant(const QString &path)>;

    static constexpr qint64 DefaultCacheLimit = 96 * 1024 * 1024;
    // How long going away waits for the workers to finish the thumbnails they have begun.
    static constexpr int QuitWaitMilliseconds = 3000;

    explicit ThumbnailLoader(QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // What makes one thumbnail (default: LibraryThumbnail::thumbnailForFile, for a movie its first
    // frame by MovieThumbnail::firstFrame). Called on workers.
    void setDecodeFunction(DecodeFunction decode);
    // What reads the rating (default: MetaDataReader::rating; none for a movie). Called on workers.
    void setRatingFunction(RatingFunction readRating);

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
    bool hasFailed(const QString &path) const;
    // The rating read with the thumbnail (0 for none), nothing before it was read.
    std::optional<int> rating(const QString &path) const;
    // The file now holds `rating` (the program wrote it): known at once, without reading.
    void setRating(const QString &path, int rating);

    // Looks, in the background, whether the files of these thumbnails (or failures) changed since
    // they were read; those that did are read again, the old thumbnail kept until the new one is
    // there. A file that is gone keeps its thumbnail (the library removes its cell).
    void checkForChanges(const QStringList &paths);

    bool isPending(const QString &path) const { return m_pending.contains(path); }
    QStringList pendingPaths() const { return m_pending.keys(); }
    void cancel(const QString &path);
    void cancelAll();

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
        RatingFunction readRating;
        std::optional<FileStamp> known;   // a check: read only when the file differs from this
    };
    // What is known of a file: its thumbnail (null when it could not be made), rating and stamp.
    struct Entry
    {
        QImage image;
        int rating = 0;
        FileStamp stamp;
        bool tooLarge = false;   // larger than the whole cache: drawn as a placeholder
    };
    struct Result
    {
        Entry entry;
        bool unchanged = false;   // a check that found the file as it was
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
    static Result run(const Job &job);
    void request(const QString &path, std::optional<FileStamp> known);
    void finish(const QString &path, const Token &token, int side, const Result &result);
    const Entry *entry(const QString &path) const { return m_cache.object(path); }

    QThreadPool *m_pool;
    std::shared_ptr<Queue> m_queue;
    DecodeFunction m_decode;
    RatingFunction m_readRating;
    int m_side = 160;
    QCache<QString, Entry> m_cache;    // cost: the thumbnail's bytes
    QHash<QString, Token> m_pending;   // value: the request's cancel mark
    QSet<QString> m_checkAgain;        // asked to check while being read: checked once more after
};
