#pragma once

#include "Error.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

extern const QString MetaDataErrorDomainName;   // "MetaDataErrorDomain"
// Posted on the main thread when a rating cannot be written; sender: the queue, userInfo:
// "errorObject" (the Error) and "imageFilePath" (the file).
extern const QString MetaDataErrorNotificationString;
extern const QString MetaDataErrorNotificationDictionaryKeyString;
extern const QString MetaDataNotificationFilePathKey;
// Posted on the main thread (sender: the queue, userInfo: "imageFilePath") when the rating waiting
// for a file changes, and when a write has put a rating into its file (also "rating", the number).
extern const QString RatingWriteQueuePendingRatingChangedNotificationString;
extern const QString RatingWriteQueueRatingWrittenNotificationString;
extern const QString RatingWriteQueueRatingKey;

// The star-rating writes of one picture file, one at a time. A rating set is written by exiftool
// at the next turn of the event loop (several changes within one turn make one write with the
// last value); a rating set while a write runs is written when that write completes. The queue
// belongs to the file, not to a metadata object: it lives on while it has work, so a change
// survives the metadata being read anew when exiftool rewrites the file. Main thread only.
class RatingWriteQueue : public QObject, public std::enable_shared_from_this<RatingWriteQueue>
{
    Q_OBJECT
public:
    // The one queue of the file at `path` (made when there is none).
    static std::shared_ptr<RatingWriteQueue> forFile(const QString &path);

    // The exiftool run: beside the program, else on the search path. Tests may point it elsewhere
    // (an empty text restores the search).
    static QString toolPath();
    static void setToolPath(const QString &path);

    // Files with a rating waiting to be written or being written.
    static int filesWithUnwrittenRatings();
    // The rating waiting to be written or being written into the file, if any (makes no queue).
    static std::optional<int> pendingRatingForFile(const QString &path);
    // Runs the event loop until every rating is in its file or `milliseconds` (real time) have
    // passed; `report` hears the number of files still waiting whenever it changes. True when
    // everything was written (or failed and was reported).
    static bool waitForAllWrites(int milliseconds, const std::function<void(int)> &report);

    ~RatingWriteQueue() override;

    QString filePath() const { return m_path; }
    // The rating waiting to be written or being written, latest first.
    std::optional<int> pendingRating() const { return m_pending ? m_pending : m_writing; }
    bool isSaving() const { return m_writing.has_value(); }

    void setRating(int rating);

signals:
    void pendingRatingChanged();
    void isSavingChanged(bool saving);
    // A write ended; `error` is null when the file now holds the rating.
    void writeFinished(int rating, const Error &error);

private:
    explicit RatingWriteQueue(const QString &path);
    void commit();
    void startWrite(int rating, const QString &tool);
    void finishWrite(const QString &toolMessages, bool succeeded);
    void report(const Error &error);

    QString m_path;
    std::optional<int> m_pending;
    std::optional<int> m_writing;
    QTimer m_commitTimer;
    QProcess *m_process = nullptr;
    std::shared_ptr<RatingWriteQueue> m_keepAlive;   // while there is work
};
