/*
 * Gives each process its own staging folder under a root, named "<pid>-<8 hex digits>". The folder
 * is held by an exclusive flock on its "lock" file for as long as the object keeps the descriptor
 * open. `current` makes the process's area once, with the state folder as a fallback.
 * `takeOverOrphans` locks folders that no process holds any more. A file staged beside its target
 * carries the instance, size and a card or host mark in a hidden name, which `besideTarget` parses
 * back.
 */
#include "StagingArea.h"

#include "AppPaths.h"
#include "CameraModel.h"
#include "FilePlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString LockFileName = QStringLiteral("lock");

// Opens `folder`/lock and takes its lock without waiting; -1 when another process holds it.
int lockFolder(const QString &folder)
{
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(LockFileName)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // LOCK_NB: a folder whose lock is held fails at once instead of blocking.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString journalPath(const QString &journalFolder, const QString &instance)
{
    return QDir(journalFolder).filePath(instance + QStringLiteral(".journal"));
}

} // namespace

StagingArea::StagingArea(QString instance, QString folder, QString journalPath, int lockFd)
    : m_instance(std::move(instance))
    , m_folder(std::move(folder))
    , m_journal(std::move(journalPath))
    , m_lockFd(lockFd)
{
}

StagingArea::~StagingArea()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

std::unique_ptr<StagingArea> StagingArea::create(const QString &root, const QString &journalFolder)
{
    if (root.isEmpty() || journalFolder.isEmpty() || !QDir().mkpath(journalFolder))
        return nullptr;
    // The random part is padded to 8 hex digits (pid 4321 and 0x1a2b give "4321-00001a2b"), the
    // form `besideTarget`'s pattern requires.
    const QString instance = QStringLiteral("%1-%2").arg(::getpid()).arg(QRandomGenerator::system()->generate(), 8, 16,
                                                                         QLatin1Char('0'));
    // Made under a hidden name and locked before it gets its own: no other process ever sees
    // it unlocked and takes it for a gone one's.
    const QString hidden = QDir(root).filePath(QLatin1Char('.') + instance);
    const QString folder = QDir(root).filePath(instance);
    if (!QDir().mkpath(hidden))
        return nullptr;
    const int fd = lockFolder(hidden);
    // On a failed lock or rename the descriptor is closed and the hidden folder removed, so
    // nothing half-made is left.
    if (fd < 0 || ::rename(QFile::encodeName(hidden).constData(), QFile::encodeName(folder).constData()) != 0) {
        if (fd >= 0)
            ::close(fd);
        QDir(hidden).removeRecursively();
        return nullptr;
    }
    return std::unique_ptr<StagingArea>(new StagingArea(instance, folder, journalPath(journalFolder, instance), fd));
}

StagingArea *StagingArea::current()
{
    static std::mutex mutex;
    // While creation fails, `area` stays null and each later call tries again.
    static std::unique_ptr<StagingArea> area;
    std::lock_guard lock(mutex);
    if (!area) {
        const QString state = AppPaths::stateDirectory();
        const QString journals = state.isEmpty() ? QString() : QDir(state).filePath(QStringLiteral("TransferJournal"));
        area = create(CameraModel::tempDownloadPath(), journals);
        // A full or unwritable support folder: the state folder takes the staging area.
        if (!area && !state.isEmpty())
            area = create(QDir(state).filePath(QStringLiteral("tempDownload")), journals);
    }
    return area.get();
}

QString StagingArea::stagingPathFor(const QString &fileName)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // The counter keeps files of the same name apart: "IMG_1.JPG" is staged as "1-IMG_1.JPG", then
    // "2-IMG_1.JPG". The mutex is shared by every instance.
    return QDir(m_folder).filePath(QStringLiteral("%1-%2").arg(++m_nextFile).arg(fileName));
}

QString StagingArea::besideTargetPath(const QString &target, qint64 size, bool cardCopy) const
{
    const QFileInfo info(target);
    // Example: instance "4321-00001a2b", size 5000000 and a card copy give
    // ".4321-00001a2b.5000000c.staging"; a negative size is written as 0.
    const QString tail = QStringLiteral(".%1.%2%3.staging").arg(m_instance).arg(qMax<qint64>(size, 0))
                             .arg(cardCopy ? QLatin1Char('c') : QLatin1Char('h'));
    // A name too long for the file system loses its beginning: what tells the file's owner,
    // size and the picture's extension stays.
    QString name = info.fileName();
    const int limit = FilePlacement::nameLimit(target);
    // Characters go from the front, a surrogate pair as a whole, until the encoded name fits; when
    // even the tail alone is too long, the name ends up empty.
    while (!name.isEmpty() && QFile::encodeName(QLatin1Char('.') + name + tail).size() > limit)
        name.remove(0, name.size() >= 2 && name.at(0).isHighSurrogate() ? 2 : 1);
    return QDir(info.path()).filePath(QLatin1Char('.') + name + tail);
}

std::optional<StagingArea::BesideTarget> StagingArea::besideTarget(const QString &stagingFileName)
{
    // Captures the target's name, the instance and, optionally, size and mark; a name without the
    // size part gives size -1 and no card mark.
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.(\\d+-[0-9a-f]{8})(?:\\.(\\d+)([ch]))?\\.staging$"));
    const QRegularExpressionMatch match = pattern.match(stagingFileName);
    if (!match.hasMatch())
        return std::nullopt;
    BesideTarget file{match.captured(1), match.captured(2), -1, std::nullopt};
    if (match.hasCaptured(3)) {
        // `toLongLong` on digits too many for 64 bits gives 0.
        file.size = match.captured(3).toLongLong();
        file.cardCopy = match.captured(4) == QLatin1String("c");
    }
    return file;
}

std::vector<std::unique_ptr<StagingArea>> StagingArea::takeOverOrphans(const QString &root, const QString &journalFolder)
{
    std::vector<std::unique_ptr<StagingArea>> orphans;
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);   // hidden ones are being made
    for (const QString &instance : folders) {
        const QString folder = QDir(root).filePath(instance);
        const int fd = lockFolder(folder);
        if (fd < 0)
            continue;   // a live process's area, or one another process is taking over
        orphans.push_back(std::unique_ptr<StagingArea>(new StagingArea(instance, folder, journalPath(journalFolder, instance), fd)));
    }
    return orphans;
}

void StagingArea::release(bool removeAll)
{
    if (removeAll) {
        // Journal and folder are removed only with `removeAll`; the lock is let go either way,
        // after which another process may take the folder over.
        QFile::remove(m_journal.filePath());
        QDir(m_folder).removeRecursively();
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    // -1, so the destructor does not close the descriptor a second time.
    m_lockFd = -1;
}
