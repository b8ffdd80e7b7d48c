/*
 * Places finished files under a final name without replacing an existing one. place checks the
 * target folder and, when the source is on another device, first copies it to a hidden staging
 * file beside the target. It then loops: nextFreePath picks a name unused even with case ignored,
 * the hooks hear it, and renameWithoutReplacing tries it, retrying with a fresh name on EEXIST.
 * Afterwards the target folder is synced; after a copy the source is unlinked and its folder
 * synced too. fitComponentToLimit holds names to the file system's byte limit while keeping the
 * counter and extension.
 */
#include "FilePlacement.h"

#include "PreferenceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Same key text as the preference of the library's naming.
const QString CounterNumberOfDigitsKey = QStringLiteral("CounterNumberOfDigits");

// Shared by every call in the process; the setters at the end of the file replace them.
std::function<void(const QString &)> beforeRenameHook;
std::function<void(const QString &)> folderSyncedHook;

QString counterText(int value)
{
    // Any stored count outside 1..20 falls back to 5 digits, so counter 3 becomes "00003".
    qint64 digits = PreferenceStore::standard().integerValue(CounterNumberOfDigitsKey);
    if (digits <= 0 || digits > 20)
        digits = 5;
    return QStringLiteral("%1").arg(value, int(digits), 10, QLatin1Char('0'));
}

// Repeats a call that a signal interrupted; a success or any other failure returns at once, with
// errno as the call left it.
int retryOnInterrupt(const std::function<int()> &call)
{
    int result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// dev_t(-1) stands for unknown; in place it differs from the folder's device, so the copying path
// runs and its open reports the error.
dev_t deviceOf(const QByteArray &path)
{
    struct stat info{};
    return ::stat(path.constData(), &info) == 0 ? info.st_dev : dev_t(-1);
}

// The empty path makes ok() false.
FilePlacement::Result failure(int error, const QString &operation, const QString &path)
{
    return {{}, error, operation, path};
}

} // namespace

int FilePlacement::renameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    // With RENAME_NOREPLACE the kernel itself refuses with EEXIST, so no other writer can slip in
    // between a check and the rename.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These errors mean the flag is unsupported, not that the rename failed; every other errno,
    // EEXIST included, goes back to the caller.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        return renameByLinking(from, to);
    return errno;
}

int FilePlacement::renameByLinking(const QByteArray &from, const QByteArray &to)
{
    // link() never replaces; the source name goes once the file has its new one.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

int FilePlacement::copyToNewFile(const QByteArray &from, const QByteArray &to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    // O_EXCL makes the open fail with EEXIST rather than write into an existing file.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[1 << 16];
    while (!error) {
        const ssize_t n = retryOnInterrupt([&] { return int(::read(in, buffer, sizeof buffer)); });
        // A read of 0 is end of file and ends the copy without error.
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        // Short writes resume at the offset reached until all n bytes are out.
        for (ssize_t written = 0; written < n && !error;) {
            const ssize_t w = retryOnInterrupt([&] { return int(::write(out, buffer + written, size_t(n - written))); });
            if (w < 0)
                error = errno;
            else
                written += w;
        }
    }
    // The bytes and the size the rename needs; the file's times need no sync of their own.
    if (!error && ::fdatasync(out) != 0)
        error = errno;
    // A failing close is reported only when no earlier error is kept, so the first cause wins.
    if (::close(out) != 0 && !error)
        error = errno;
    ::close(in);
    // Removing the partial copy leaves the staging name free of a truncated file.
    if (error)
        ::unlink(to.constData());
    return error;
}

int FilePlacement::syncFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

bool FilePlacement::holdSameBytes(const QString &first, const QString &second)
{
    // Regular files only: opening a FIFO would wait for a writer.
    if (!QFileInfo(first).isFile() || !QFileInfo(second).isFile())
        return false;
    QFile a(first), b(second);
    // Files of different sizes are rejected before any byte is read.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    constexpr qint64 Block = 1 << 20;
    while (!a.atEnd()) {
        const QByteArray block = a.read(Block);
        // An empty block before the end means a read error.
        if (block.isEmpty() || block != b.read(Block))
            return false;
    }
    // False when the second file still has bytes beyond what the first one held.
    return b.atEnd();
}

int FilePlacement::syncFolder(const QByteArray &path)
{
    // Syncing the folder's own descriptor makes the names in it durable; O_DIRECTORY makes
    // anything but a folder fail.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // The hook hears only folders that synced without error.
    if (!error && folderSyncedHook)
        folderSyncedHook(QFile::decodeName(path));
    return error;
}

FilePlacement::Result FilePlacement::place(const QString &source, const QString &target,
                                          const std::function<void(const QString &)> &beforeRename)
{
    const QByteArray from = QFile::encodeName(source);
    const QString folder = QFileInfo(target).path();
    const QByteArray folderBytes = QFile::encodeName(folder);
    struct stat folderInfo{};
    // The folder is checked first, so a bad target fails before anything is copied and leaves the
    // source untouched.
    if (::stat(folderBytes.constData(), &folderInfo) != 0)
        return failure(errno, QStringLiteral("opening the folder"), folder);
    if (!S_ISDIR(folderInfo.st_mode))
        return failure(ENOTDIR, QStringLiteral("opening the folder"), folder);

    // Across file systems the bytes first go to a hidden file beside the target, so that an
    // interrupted copy never carries the picture's name.
    QString staged = source;
    // A rename cannot move a file to another file system, so differing devices take the copy path.
    const bool crossing = deviceOf(from) != folderInfo.st_dev;
    if (crossing) {
        // The pid keeps two processes staging the same target apart: "IMG_0001.CR3" in process
        // 4242 stages ".IMG_0001.CR3.4242.partial".
        staged = crossingStagePath(target, QString::number(::getpid()));
        ::unlink(QFile::encodeName(staged).constData());   // our own leftover from an earlier failure
        if (const int error = copyToNewFile(from, QFile::encodeName(staged)))
            return failure(error, QStringLiteral("writing"), target);
    }

    Result result;
    // A few rounds in case another writer takes the free name between the check and the rename.
    for (int attempt = 0; attempt < 100 && !result.ok(); ++attempt) {
        const QString candidate = nextFreePath(target);
        if (beforeRename)
            beforeRename(candidate);
        if (beforeRenameHook)
            beforeRenameHook(candidate);
        const int error = renameWithoutReplacing(QFile::encodeName(staged), QFile::encodeName(candidate));
        if (error == 0)
            result.path = candidate;
        else if (error != EEXIST)
            result = failure(error, QStringLiteral("renaming"), candidate);
        if (result.error)
            break;
    }
    // After 100 rounds of EEXIST the result has neither path nor error, so it becomes EEXIST on
    // the target; the staged copy goes, while a source on the same file system stays where it was.
    if (!result.ok()) {
        if (!result.error)
            result = failure(EEXIST, QStringLiteral("renaming"), target);
        if (crossing)
            ::unlink(QFile::encodeName(staged).constData());
        return result;
    }
    // result.path stays set, so ok() still holds while error tells the caller.
    if (const int error = syncFolder(folderBytes)) {
        // Placed, but the name may not survive a power cut: the caller reports it.
        result.error = error;
        result.operation = QStringLiteral("syncing the folder");
        result.failedPath = folder;
    }
    // The source goes only once its copy has a name, and syncing its folder makes the removal
    // durable.
    if (crossing) {
        ::unlink(from.constData());
        syncFolder(QFile::encodeName(QFileInfo(source).path()));
    }
    return result;
}

QString FilePlacement::crossingStagePath(const QString &target, const QString &pid)
{
    const QFileInfo info(target);
    // fitNameToLimit cuts ".IMG_0001.CR3" first and keeps ".4242" and ".partial", so the pid and
    // suffix survive.
    return fitNameToLimit(QDir(info.path()).filePath(QStringLiteral(".%1.%2.partial").arg(info.fileName(), pid)));
}

QString FilePlacement::nextFreePath(const QString &path)
{
    const QFileInfo info(path);
    QSet<QString> taken;
    // Hidden and system entries count too, and folding case means "img.jpg" blocks "IMG.JPG".
    const QStringList entries = info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        taken.insert(entry.toCaseFolded());
    if (!taken.contains(info.fileName().toCaseFolded()))
        return path;

    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 gives a name starting with a dot, such as ".profile", no extension; "IMG_0001.JPG"
    // yields "IMG_0001(00001).JPG" at 5 digits.
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const int limit = nameLimit(path);
    for (int counter = 1;; ++counter) {
        const QString suffix = QStringLiteral("(%1)").arg(counterText(counter)) + extension;
        // The counter stays whole: the name before it is cut when the whole is too long.
        const QString candidate = fitComponentToLimit(base + suffix, limit);
        if (!taken.contains(candidate.toCaseFolded()))
            return info.dir().filePath(candidate);
    }
}

int FilePlacement::nameLimit(const QString &path)
{
    QFileInfo info(path);
    QString folder = info.path();
    // pathconf needs an existing path, so the loop climbs to the nearest existing folder and stops
    // at the root, whose path() is itself.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && folder != QFileInfo(folder).path())
        folder = QFileInfo(folder).path();
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // A result of -1 (unknown or failed) falls back to NAME_MAX.
    return limit > 0 ? int(qMin<long>(limit, INT_MAX)) : NAME_MAX;
}

QString FilePlacement::fitNameToLimit(const QString &path)
{
    const QFileInfo info(path);
    const QString fitted = fitComponentToLimit(info.fileName(), nameLimit(path));
    return fitted == info.fileName() ? path : QDir(info.path()).filePath(fitted);
}

QString FilePlacement::fitComponentToLimit(const QString &name, int limit)
{
    // The limit counts encoded bytes, so names of multi-byte characters reach it sooner than their
    // length in characters suggests.
    if (QFile::encodeName(name).size() <= limit)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString base = dot > 0 ? name.left(dot) : name;
    // The counter: the last group of digits.
    qsizetype end = base.size();
    // Example: base "Trip_00012 copy" gives before "Trip", counter "_00012" and after " copy";
    // with "IMG(00001)" the ")" stays in after.
    while (end > 0 && !base.at(end - 1).isDigit())
        --end;
    qsizetype start = end;
    while (start > 0 && base.at(start - 1).isDigit())
        --start;
    // with the mark that sets it apart ("_00012", "(00001)")
    if (start > 0 && start < end && !base.at(start - 1).isLetterOrNumber())
        --start;
    QString before = base.left(start);
    QString after = base.mid(end);
    const QString counter = base.mid(start, end - start);
    auto size = [&] { return QFile::encodeName(before + counter + after + extension).size(); };
    // Whole characters go (never half of a multi-byte one, nor half of a surrogate pair).
    auto chop = [](QString &text) {
        // A low surrogate at the end belongs to a pair, so both halves go together.
        text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
    };
    // The text before the counter is cut first, then the text after it; the counter and the
    // extension are never cut here.
    while (size() > limit && !before.isEmpty())
        chop(before);
    while (size() > limit && !after.isEmpty())
        chop(after);
    QString fitted = before + counter + after + extension;
    while (QFile::encodeName(fitted).size() > limit && !fitted.isEmpty())
        chop(fitted);   // only a counter or an extension longer than the limit gets here
    return fitted;
}

void FilePlacement::setBeforeRenameHook(std::function<void(const QString &)> hook)
{
    // An empty function clears the hook for every later call.
    beforeRenameHook = std::move(hook);
}

void FilePlacement::setFolderSyncedHook(std::function<void(const QString &)> hook)
{
    folderSyncedHook = std::move(hook);
}
