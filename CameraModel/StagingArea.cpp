#include "StagingArea.h"

#include "AppPaths.h"
#include "CameraModel.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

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
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(LockFileName)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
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
    const QString instance = QStringLiteral("%1-%2").arg(::getpid()).arg(QRandomGenerator::system()->generate(), 8, 16,
                                                                         QLatin1Char('0'));
    // Made under a hidden name and locked before it gets its own: no other process ever sees
    // it unlocked and takes it for a gone one's.
    const QString hidden = QDir(root).filePath(QLatin1Char('.') + instance);
    const QString folder = QDir(root).filePath(instance);
    if (!QDir().mkpath(hidden))
        return nullptr;
    const int fd = lockFolder(hidden);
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
    return QDir(m_folder).filePath(QStringLiteral("%1-%2").arg(++m_nextFile).arg(fileName));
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
        QFile::remove(m_journal.filePath());
        QDir(m_folder).removeRecursively();
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}
