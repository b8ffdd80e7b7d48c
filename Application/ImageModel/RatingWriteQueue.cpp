/*
 * Keeps one queue per file path in a static hash of weak pointers, so every holder of a path
 * shares one queue, and the queue is deleted once the last holder and its own keep-alive let go.
 * setRating records the latest value and schedules commit on a zero-interval timer. commit either
 * reports a failure at once or starts exiftool in a QProcess. finishWrite reports the outcome and
 * calls commit again, so a rating set during the write follows it. Its signals are also posted
 * through NotificationCenter for views that hold no queue.
 */
#include "RatingWriteQueue.h"

#include "Localization.h"
#include "NotificationCenter.h"
#include "UndecodableFileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

const QString MetaDataErrorDomainName = QStringLiteral("MetaDataErrorDomain");
const QString MetaDataErrorNotificationString = QStringLiteral("MetaDataErrorNotification");
const QString MetaDataErrorNotificationDictionaryKeyString = QStringLiteral("errorObject");
const QString MetaDataNotificationFilePathKey = QStringLiteral("imageFilePath");
const QString RatingWriteQueuePendingRatingChangedNotificationString = QStringLiteral("RatingWriteQueuePendingRatingChangedNotification");
const QString RatingWriteQueueRatingWrittenNotificationString = QStringLiteral("RatingWriteQueueRatingWrittenNotification");
const QString RatingWriteQueueRatingKey = QStringLiteral("rating");

namespace {
// The hash holds weak pointers only: it never keeps a queue alive. An expired entry reads as no
// queue through lock(), and the destructor removes it.
QHash<QString, std::weak_ptr<RatingWriteQueue>> &queues()
{
    static QHash<QString, std::weak_ptr<RatingWriteQueue>> all;
    return all;
}

// The error of a failed write: what went wrong, then the details (the tool's own messages).
Error writeError(const QString &details)
{
    return Error(MetaDataErrorDomainName, 0, LocalizedString("Metadata modification error") + QStringLiteral("\n\n") + details);
}

QString &toolOverride()
{
    static QString path;
    return path;
}
} // namespace

std::shared_ptr<RatingWriteQueue> RatingWriteQueue::forFile(const QString &path)
{
    // A missing path yields an empty weak pointer, whose lock() is null, so a new queue is made.
    if (auto queue = queues().value(path).lock())
        return queue;
    // Deleted from the event loop: the last reference may go while the queue's own process
    // is still delivering its signals.
    std::shared_ptr<RatingWriteQueue> queue(new RatingWriteQueue(path), [](RatingWriteQueue *q) { q->deleteLater(); });
    // Replaces an expired entry left for the same path.
    queues().insert(path, queue);
    return queue;
}

int RatingWriteQueue::filesWithUnwrittenRatings()
{
    int count = 0;
    // Expired entries are skipped; a queue counts while a rating waits or a write runs.
    for (const std::weak_ptr<RatingWriteQueue> &weak : std::as_const(queues())) {
        if (const auto queue = weak.lock(); queue && (queue->m_pending || queue->m_writing))
            ++count;
    }
    return count;
}

std::optional<int> RatingWriteQueue::pendingRatingForFile(const QString &path)
{
    const auto queue = queues().value(path).lock();
    return queue ? queue->pendingRating() : std::nullopt;
}

bool RatingWriteQueue::waitForAllWrites(int milliseconds, const std::function<void(int)> &report)
{
    // Starts at -1 so the first check always reports, even a count of 0.
    int reported = -1;
    const auto done = [&] {
        const int count = filesWithUnwrittenRatings();
        if (count != reported && report)
            report(count);
        reported = count;
        return count == 0;
    };
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // Polls every 5 ms, because no single signal says that all queues are done.
    check.start(5);
    // The deadline only ends the loop; the final done() gives the answer at that moment.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

QString RatingWriteQueue::toolPath()
{
    if (!toolOverride().isEmpty())
        return toolOverride();
    const QString bundled = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("exiftool"));
    if (QFileInfo(bundled).isExecutable())
        return bundled;
    // Empty when none is found; commit then reports the tool as missing.
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

void RatingWriteQueue::setToolPath(const QString &path)
{
    toolOverride() = path;
}

RatingWriteQueue::RatingWriteQueue(const QString &path)
    : m_path(path)
{
    m_commitTimer.setSingleShot(true);
    m_commitTimer.setInterval(0);   // the next turn of the event loop
    connect(&m_commitTimer, &QTimer::timeout, this, &RatingWriteQueue::commit);
    // Views of the file (the browser's tiles) follow its rating without holding the queue.
    connect(this, &RatingWriteQueue::pendingRatingChanged, this, [this] {
        NotificationCenter::defaultCenter().post(RatingWriteQueuePendingRatingChangedNotificationString, this,
                                                 {{MetaDataNotificationFilePathKey, m_path}});
    });
    connect(this, &RatingWriteQueue::writeFinished, this, [this](int rating, const Error &error) {
        if (error.isNull())
            NotificationCenter::defaultCenter().post(RatingWriteQueueRatingWrittenNotificationString, this,
                                                     {{MetaDataNotificationFilePathKey, m_path}, {RatingWriteQueueRatingKey, rating}});
    });
}

RatingWriteQueue::~RatingWriteQueue()
{
    const auto it = queues().constFind(m_path);
    // The deleter is deferred, so forFile may already have stored a new live queue for this path;
    // only an expired entry is removed.
    if (it != queues().constEnd() && it->expired())
        queues().erase(it);
}

void RatingWriteQueue::setRating(int rating)
{
    // Back to the value being written: that write already puts it into the file.
    if (m_writing == rating)
        m_pending.reset();
    else
        m_pending = rating;
    // Holds the queue alive until commit finds nothing left, even if every MutableMetaData lets
    // go. shared_from_this needs the queue to be owned by a shared_ptr, which forFile ensures.
    m_keepAlive = shared_from_this();
    emit pendingRatingChanged();
    // While a write runs, finishWrite calls commit itself.
    if (!isSaving())
        m_commitTimer.start();   // restarting drops a commit already scheduled
}

void RatingWriteQueue::commit()
{
    if (isSaving())
        return;   // the running write commits what is left when it completes
    if (!m_pending) {
        // Dropping the self-reference may release the last owner, which schedules deletion.
        m_keepAlive.reset();
        return;
    }
    const int rating = *m_pending;
    // Taken off before the signals, so a failure leaves pendingRating empty and the metadata falls
    // back to the stored rating.
    m_pending.reset();
    if (UndecodableFileName::isUndecodable(m_path)) {
        // exiftool would write another file, or make a new one.
        const Error error = UndecodableFileName::refusal(m_path);
        emit pendingRatingChanged();
        report(error);
        emit writeFinished(rating, error);
        // Handles a rating that a slot set during these signals, or releases the keep-alive.
        commit();
        return;
    }
    const QString tool = toolPath();
    if (tool.isEmpty() || !QFileInfo(tool).isExecutable()) {
        // Nothing can write the rating: say so instead of dropping it silently.
        const Error error = writeError(LocalizedString("Metadata tool missing error").arg(tool.isEmpty() ? QStringLiteral("exiftool") : tool));
        emit pendingRatingChanged();
        report(error);
        emit writeFinished(rating, error);
        commit();
        return;
    }
    startWrite(rating, tool);
}

void RatingWriteQueue::startWrite(int rating, const QString &tool)
{
    // Set before the signal, so receivers already see isSaving() true.
    m_writing = rating;
    emit isSavingChanged(true);
    m_process = new QProcess(this);
    m_process->setProgram(tool);
    // In place, without a backup copy beside the picture: exiftool writes a temporary file and
    // renames it over the picture, so an interrupted write leaves the picture as it was.
    m_process->setArguments({QStringLiteral("-overwrite_original"), QStringLiteral("-XMP-xmp:Rating=%1").arg(rating), m_path});
    m_process->setWorkingDirectory(QFileInfo(tool).absolutePath());
    // Only standard error is kept, for the failure message.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        finishWrite(QString::fromLatin1(m_process->readAllStandardError()), status == QProcess::NormalExit && exitCode == 0);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError problem) {
        // Only a failed start is handled here; any other ending of the process, crashes included,
        // comes through finished.
        if (problem == QProcess::FailedToStart)
            finishWrite(m_process->errorString(), false);
    });
    m_process->start();
}

void RatingWriteQueue::finishWrite(const QString &toolMessages, bool succeeded)
{
    // Deferred: this runs inside one of the process's own signals.
    m_process->deleteLater();
    m_process = nullptr;
    // Always set here, because startWrite set it before starting the process.
    const int rating = *m_writing;
    m_writing.reset();
    Error error;
    if (!succeeded) {
        QString text;
        // Each line is trimmed and blank ones are dropped: "  Warning: a\n\n Error: b\n" gives
        // "Warning: a\nError: b".
        for (const QString &line : toolMessages.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            text += line.trimmed() + QLatin1Char('\n');
        error = writeError(text.trimmed());
        report(error);
    }
    emit isSavingChanged(false);
    emit writeFinished(rating, error);
    // With a rating still waiting, pendingRating is unchanged; otherwise it goes from the written
    // value to none.
    if (!m_pending)
        emit pendingRatingChanged();
    // Writes the rating set during this write, or releases the keep-alive.
    commit();
}

void RatingWriteQueue::report(const Error &error)
{
    NotificationCenter::defaultCenter().post(MetaDataErrorNotificationString, this,
                                             {{MetaDataErrorNotificationDictionaryKeyString, QVariant::fromValue(error)},
                                              {MetaDataNotificationFilePathKey, m_path}});
}
