/*
 * Keeps one journal file of one-line JSON records and an in-memory map of open entries that
 * mirrors it. Each record method takes the mutex, changes the map and the order list, then calls
 * append with either an immediate sync or a deferred one. append writes the line, syncs when
 * asked, syncs the folder after making the file, and may cut the file once nothing is open. read
 * replays a file through apply, whose changes match those the record methods make in memory, so a
 * later start rebuilds the same open entries; load uses it to take over a file and keeps new ids
 * clear of the old ones.
 */
#include "TransferJournal.h"

#include "Error.h"
#include "FilePlacement.h"
#include "Localization.h"
#include "NotificationCenter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QString TransferJournalWriteFailedNotificationString = QStringLiteral("TransferJournalWriteFailedNotification");
const QString TransferJournalWriteFailedNotificationErrorKeyString = QStringLiteral("error");

namespace {
Q_LOGGING_CATEGORY(lcJournal, "korvelle.transfer.journal")

// A journal with nothing open starts afresh once it is this long. Not after every picture: a
// file cut to nothing and grown again makes the next sync write the file system's own records.
constexpr off_t RestartBytes = 64 * 1024;

// Turns the path into its local file-system bytes and then base64, so the JSON string holds only
// Latin-1 characters whatever the name's encoding; pathFrom reverses this. An empty path gives an
// empty string.
QString pathText(const QString &path)
{
    return QString::fromLatin1(QFile::encodeName(path).toBase64());
}

QString pathFrom(const QJsonValue &value)
{
    // A missing key reads as an empty string, which decodes to an empty path, so optional path
    // fields need no presence check.
    return QFile::decodeName(QByteArray::fromBase64(value.toString().toLatin1()));
}

// Inodes as text: a JSON number would lose the upper bits of a large one.
QString inodeText(quint64 inode)
{
    return QString::number(inode);
}

quint64 inodeFrom(const QJsonValue &value)
{
    // A missing or non-numeric value gives 0, the "not told" inode.
    return value.toString().toULongLong();
}

QByteArray lineOf(const QJsonObject &object)
{
    // The compact form has no line breaks inside, so each record is exactly one line and read can
    // split records with readLine.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Applies one record to the open entries.
void apply(const QJsonObject &record, QMap<QString, TransferJournal::Entry> *open, QList<QString> *order)
{
    // A record without "t", or of an unknown kind, matches no branch and is ignored.
    const QString kind = record.value(QLatin1String("t")).toString();
    const QString id = record.value(QLatin1String("id")).toString();
    if (kind == QLatin1String("request")) {
        TransferJournal::Entry entry;
        entry.id = id;
        entry.camera = record.value(QLatin1String("camera")).toString();
        entry.cameraFileName = record.value(QLatin1String("file")).toString();
        // Sizes travel as JSON doubles, which hold whole numbers exactly up to 2^53; a missing
        // size becomes -1, "unknown".
        entry.size = qint64(record.value(QLatin1String("size")).toDouble(-1));
        entry.targetPath = pathFrom(record.value(QLatin1String("target")));
        entry.cardCopy = record.value(QLatin1String("card")).toBool();
        entry.stagedPath = pathFrom(record.value(QLatin1String("staged")));
        entry.placingPath = pathFrom(record.value(QLatin1String("placing")));
        entry.stagedInode = inodeFrom(record.value(QLatin1String("ino")));
        entry.abandonedPath = pathFrom(record.value(QLatin1String("abandoned")));
        entry.kept = record.value(QLatin1String("kept")).toBool();
        // A second request with an id already open replaces the entry but keeps its first place in
        // the order.
        if (!open->contains(id))
            order->append(id);
        open->insert(id, entry);
    } else if (kind == QLatin1String("staging") && open->contains(id)) {
        // Records for an id that is not open (already closed, or whose request line was lost) are
        // skipped, as the record methods skip them.
        TransferJournal::Entry &entry = (*open)[id];
        entry.stagedPath = pathFrom(record.value(QLatin1String("path")));
        if (record.contains(QLatin1String("name"))) {
            entry.placingPath = pathFrom(record.value(QLatin1String("name")));
            entry.stagedInode = inodeFrom(record.value(QLatin1String("ino")));
        }
    } else if (kind == QLatin1String("moved") && open->contains(id)) {
        // The bytes went on in another file: the name planned for the first one no longer says anything.
        TransferJournal::Entry &entry = (*open)[id];
        entry.abandonedPath = pathFrom(record.value(QLatin1String("from")));
        entry.stagedPath = pathFrom(record.value(QLatin1String("path")));
        entry.placingPath.clear();
        entry.stagedInode = 0;
    } else if (kind == QLatin1String("placing") && open->contains(id)) {
        // Tried now, perhaps with a copy of the staging file: its inode says nothing any more.
        (*open)[id].placingPath = pathFrom(record.value(QLatin1String("path")));
        (*open)[id].stagedInode = 0;
    } else if (kind == QLatin1String("kept") && open->contains(id)) {
        (*open)[id].kept = true;
    } else if (kind == QLatin1String("incomplete") && open->contains(id)) {
        (*open)[id].incomplete = true;
    } else if (kind == QLatin1String("closed")) {
        // Closing an id that is not open changes nothing.
        open->remove(id);
        order->removeOne(id);
    }
}

// Optional fields go in only when set, so one request record can carry an adopted entry's staging,
// placing, inode, abandoned and kept state, and apply reads them back through the same keys.
QJsonObject requestRecord(const TransferJournal::Entry &entry)
{
    QJsonObject record{{QStringLiteral("t"), QStringLiteral("request")},
                       {QStringLiteral("id"), entry.id},
                       {QStringLiteral("camera"), entry.camera},
                       {QStringLiteral("file"), entry.cameraFileName},
                       {QStringLiteral("size"), double(entry.size)},
                       {QStringLiteral("target"), pathText(entry.targetPath)},
                       {QStringLiteral("card"), entry.cardCopy}};
    if (!entry.stagedPath.isEmpty())
        record.insert(QStringLiteral("staged"), pathText(entry.stagedPath));
    if (!entry.placingPath.isEmpty())
        record.insert(QStringLiteral("placing"), pathText(entry.placingPath));
    if (entry.stagedInode)
        record.insert(QStringLiteral("ino"), inodeText(entry.stagedInode));
    if (!entry.abandonedPath.isEmpty())
        record.insert(QStringLiteral("abandoned"), pathText(entry.abandonedPath));
    if (entry.kept)
        record.insert(QStringLiteral("kept"), true);
    return record;
}

// Loss measurements (the loss campaign) count the files the application was asked to transfer:
// KORVELLE_TRANSFER_REQUEST_LOG names a file that gets one line per request, never truncated.
void logRequest(const TransferJournal::Entry &entry)
{
    // The variable is read once, on the first request; with it unset, nothing is logged.
    static const QByteArray path = qgetenv("KORVELLE_TRANSFER_REQUEST_LOG");
    if (path.isEmpty())
        return;
    // For example "IMG_0042.CR2", 1048576 bytes gives the line "IMG_0042.CR2\t1048576\n".
    const QByteArray line = entry.cameraFileName.toUtf8() + '\t' + QByteArray::number(entry.size) + '\n';
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // The result is ignored: a failed log line does not touch the transfer or the journal.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    ::close(fd);
}

} // namespace

TransferJournal::TransferJournal(QString filePath)
    : m_filePath(std::move(filePath))
{
}

void TransferJournal::append(const QByteArray &line, Sync sync)
{
    // One write per record on a file opened for appending; a record to be synced is on the disk,
    // with every record before it, before the work goes on.
    const QByteArray path = QFile::encodeName(m_filePath);
    // The first open has no O_CREAT, so only an actual creation, on ENOENT, marks the folder as
    // needing a sync.
    int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        // The flag stays set until a folder sync succeeds, so a failed sync is retried with the
        // next synced record.
        m_folderUnsynced = m_folderUnsynced || fd >= 0;
    }
    if (fd < 0) {
        noteWrite(errno);
        return;
    }
    // A short write is followed by another, which says why (a full disk) or finishes the record.
    int error = 0;
    // A zero-byte write ends the loop as ENOSPC; EINTR retries without counting anything.
    for (qsizetype done = 0; done < line.size() && !error;) {
        const ssize_t written = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (written > 0)
            done += written;
        else if (written == 0 || errno != EINTR)
            error = written == 0 ? ENOSPC : errno;
    }
    // Deferred records skip the sync; fdatasync on a later synced record flushes the whole file's
    // data, carrying them along.
    if (!error && sync == Sync::Now && ::fdatasync(fd) != 0)
        error = errno;
    // A file just made: its name is durable once its folder is synced.
    if (!error && sync == Sync::Now && m_folderUnsynced) {
        error = FilePlacement::syncFolder(QFile::encodeName(QFileInfo(m_filePath).path()));
        m_folderUnsynced = error != 0;
    }
    // A success clears the failing state, so a later failure is reported to the user again.
    noteWrite(error);
    // Nothing open any more: the journal starts afresh instead of growing for the whole run. Its
    // records are all closed, so the cut needs no sync of its own; the next synced record takes it along.
    struct stat info{};
    // Callers hold m_mutex, so m_open is stable here. Because recordClosed removes the entry
    // before appending, its own closing record can be the one cut away, e.g. a 70000-byte file
    // whose last entry just closed becomes empty.
    if (m_open.isEmpty() && ::fstat(fd, &info) == 0 && info.st_size >= RestartBytes)
        ::ftruncate(fd, 0);
    ::close(fd);
}

void TransferJournal::noteWrite(int error)
{
    if (!error) {
        if (m_failing)
            qCInfo(lcJournal) << "The transfer journal" << m_filePath << "can be written again";
        m_failing = false;
        return;
    }
    qCWarning(lcJournal) << "Cannot write the transfer journal" << m_filePath << ":" << strerror(error);
    // Every failure is logged, but the notification goes out only on the change from working to
    // failing.
    if (m_failing)
        return;
    m_failing = true;
    // The safety net is down: the user hears of it, once.
    const Error reported(OSStatusErrorDomainName, error,
                         LocalizedString("Transfer Journal Write Failed Error")
                             .arg(m_filePath, QString::fromLocal8Bit(strerror(error))));
    NotificationCenter::defaultCenter().postOnMainThread(
        Notification{TransferJournalWriteFailedNotificationString, nullptr,
                     {{TransferJournalWriteFailedNotificationErrorKeyString, QVariant::fromValue(reported)}}},
        false);
}

QString TransferJournal::recordRequest(const QString &camera, const QString &cameraFileName, qint64 size,
                                       const QString &targetPath, bool cardCopy)
{
    // Ids come from ++m_next, so the first request of a fresh journal gets "1".
    std::lock_guard lock(m_mutex);
    Entry entry;
    entry.id = QString::number(++m_next);
    entry.camera = camera;
    entry.cameraFileName = cameraFileName;
    entry.size = size;
    entry.targetPath = targetPath;
    entry.cardCopy = cardCopy;
    m_open.insert(entry.id, entry);
    m_order.append(entry.id);
    // The map is updated before the write; a failed write is only reported, not undone, so the
    // transfer still proceeds.
    append(lineOf(requestRecord(entry)), Sync::WithNext);
    logRequest(entry);
    return entry.id;
}

void TransferJournal::adopt(const Entry &entry)
{
    std::lock_guard lock(m_mutex);
    Entry own = entry;
    // The adopted entry gets a fresh id in this journal; its old id belongs to the other journal
    // and could clash.
    own.id = QString::number(++m_next);
    m_open.insert(own.id, own);
    m_order.append(own.id);
    // Synced at once: this record is the only trace of the adopted transfer in this journal.
    append(lineOf(requestRecord(own)), Sync::Now);
}

void TransferJournal::load()
{
    // The file is read before the lock is taken, so the parsing does not block other callers.
    const QList<Entry> entries = read(m_filePath);
    std::lock_guard lock(m_mutex);
    m_open.clear();
    m_order.clear();
    for (const Entry &entry : entries) {
        m_open.insert(entry.id, entry);
        m_order.append(entry.id);
        // m_next only rises: with ids 3 and 7 left open it becomes 7 and the next request gets 8.
        // Ids are numeric because this journal makes them.
        m_next = qMax(m_next, entry.id.toInt());
    }
}

void TransferJournal::recordStaging(const QString &id, const QString &stagedPath, const QString &finalPath, quint64 inode)
{
    std::lock_guard lock(m_mutex);
    if (!m_open.contains(id))
        return;
    Entry &entry = m_open[id];
    entry.stagedPath = stagedPath;
    QJsonObject record{{QStringLiteral("t"), QStringLiteral("staging")}, {QStringLiteral("id"), id},
                       {QStringLiteral("path"), pathText(stagedPath)}};
    // Without a final path the entry keeps any earlier placing path and inode; with one, both are
    // replaced, as apply does for a staging record carrying "name".
    if (!finalPath.isEmpty()) {
        entry.placingPath = finalPath;
        entry.stagedInode = inode;
        record.insert(QStringLiteral("name"), pathText(finalPath));
        record.insert(QStringLiteral("ino"), inodeText(inode));
    }
    append(lineOf(record), Sync::Now);
}

void TransferJournal::recordMoved(const QString &id, const QString &abandonedPath, const QString &stagedPath)
{
    std::lock_guard lock(m_mutex);
    if (!m_open.contains(id))
        return;
    Entry &entry = m_open[id];
    entry.abandonedPath = abandonedPath;
    entry.stagedPath = stagedPath;
    entry.placingPath.clear();
    // The first file's inode and planned name no longer describe the bytes, so both are dropped in
    // memory as in the record.
    entry.stagedInode = 0;
    append(lineOf({{QStringLiteral("t"), QStringLiteral("moved")}, {QStringLiteral("id"), id},
                   {QStringLiteral("from"), pathText(abandonedPath)}, {QStringLiteral("path"), pathText(stagedPath)}}),
           Sync::Now);
}

void TransferJournal::recordPlacing(const QString &id, const QString &path)
{
    std::lock_guard lock(m_mutex);
    if (!m_open.contains(id))
        return;
    m_open[id].placingPath = path;
    // The rename target may now be a copy, so the staging inode can no longer prove placement and
    // is set to 0.
    m_open[id].stagedInode = 0;
    append(lineOf({{QStringLiteral("t"), QStringLiteral("placing")}, {QStringLiteral("id"), id},
                   {QStringLiteral("path"), pathText(path)}}),
           Sync::Now);
}

void TransferJournal::recordKept(const QString &id)
{
    std::lock_guard lock(m_mutex);
    if (!m_open.contains(id))
        return;
    m_open[id].kept = true;
    append(lineOf({{QStringLiteral("t"), QStringLiteral("kept")}, {QStringLiteral("id"), id}}), Sync::Now);
}

void TransferJournal::recordIncomplete(const QString &id)
{
    std::lock_guard lock(m_mutex);
    if (!m_open.contains(id))
        return;
    m_open[id].incomplete = true;
    append(lineOf({{QStringLiteral("t"), QStringLiteral("incomplete")}, {QStringLiteral("id"), id}}), Sync::Now);
}

void TransferJournal::recordClosed(const QString &id)
{
    std::lock_guard lock(m_mutex);
    // remove returns how many were removed; for an id not open no closing record is written.
    if (!m_open.remove(id))
        return;
    m_order.removeOne(id);
    append(lineOf({{QStringLiteral("t"), QStringLiteral("closed")}, {QStringLiteral("id"), id}}), Sync::WithNext);
}

QList<TransferJournal::Entry> TransferJournal::openEntries() const
{
    std::lock_guard lock(m_mutex);
    QList<Entry> entries;
    // Entries come back in request order, which QMap's key order would not give: "10" sorts before
    // "9".
    for (const QString &id : m_order)
        entries.append(m_open.value(id));
    return entries;
}

TransferJournal::Entry TransferJournal::entry(const QString &id) const
{
    std::lock_guard lock(m_mutex);
    // An unknown id yields a default Entry: empty id, size -1.
    return m_open.value(id);
}

// Static and lock-free: it touches only the file. A missing or unreadable file yields an empty
// list.
QList<TransferJournal::Entry> TransferJournal::read(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, Entry> open;
    QList<QString> order;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // A line cut by a crash is not a record.
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        // A line that is not a JSON object, such as a cut last line, parses to an empty object and
        // is skipped.
        if (!record.isEmpty())
            apply(record, &open, &order);
    }
    QList<Entry> entries;
    for (const QString &id : std::as_const(order))
        entries.append(open.value(id));
    return entries;
}
