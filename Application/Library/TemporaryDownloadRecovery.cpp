#include "TemporaryDownloadRecovery.h"

#include <AppPaths.h>
#include <CameraModel.h>
#include <FilePlacement.h>
#include <Localization.h>
#include <PictureStructure.h>
#include <StagingArea.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMultiHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {
Q_LOGGING_CATEGORY(lcRecovery, "korvelle.library.recovery")

using Entry = TransferJournal::Entry;
using Result = TemporaryDownloadRecovery::Result;

QString defaultJournalFolder()
{
    const QString state = AppPaths::stateDirectory();
    return state.isEmpty() ? QString() : QDir(state).filePath(QStringLiteral("TransferJournal"));
}

QString displayName(const Entry &entry)
{
    return entry.cameraFileName.isEmpty() ? QFileInfo(entry.targetPath).fileName() : entry.cameraFileName;
}

FilePlacement::Result placeInto(const QString &staged, const QString &target,
                                const std::function<void(const QString &)> &beforeRename = {})
{
    // A name that is not valid text would be made as another folder.
    if (target.contains(QChar::ReplacementCharacter))
        return {{}, EILSEQ, QStringLiteral("naming the folder"), QFileInfo(target).path()};
    if (!QDir().mkpath(QFileInfo(target).path()))
        return {{}, errno ? errno : EACCES, QStringLiteral("creating the folder"), QFileInfo(target).path()};
    return FilePlacement::place(staged, FilePlacement::fitNameToLimit(target), beforeRename);
}

QString errorText(const FilePlacement::Result &placed)
{
    return QStringLiteral("%1 %2: %3").arg(placed.operation, placed.failedPath,
                                           QString::fromLocal8Bit(std::strerror(placed.error)));
}

// A whole staged picture that could not be placed now moves under this process's care.
void keep(const Entry &entry, const QString &why, Result *result)
{
    StagingArea *own = StagingArea::current();
    Entry kept = entry;
    kept.kept = true;
    if (own && QFileInfo(entry.stagedPath).path() != own->folder()) {
        const QString moved = own->stagingPathFor(QFileInfo(entry.targetPath).fileName());
        if (FilePlacement::renameWithoutReplacing(QFile::encodeName(entry.stagedPath), QFile::encodeName(moved)) == 0)
            kept.stagedPath = moved;
    }
    if (own)
        own->journal().adopt(kept);
    result->keptPaths << kept.stagedPath;
    result->messages << LocalizedString("Recovery Kept Message").arg(displayName(entry), why, kept.stagedPath);
}

// What arrived of a picture, put aside in the recovered-pictures folder under its name with
// ".incomplete"; where the library cannot take it, it is marked so where it is.
void keepAsIncomplete(const QString &staged, const QString &fileName, const QString &shownName, bool cardCopy,
                      const QString &libraryPath, Result *result)
{
    const QString mark = QStringLiteral(".incomplete");
    const QString aside = QDir(TemporaryDownloadRecovery::recoveredPicturesFolderPath(libraryPath))
                              .filePath(fileName.endsWith(mark) ? fileName : fileName + mark);
    const FilePlacement::Result placed = placeInto(staged, aside);
    QString where = placed.ok() ? placed.path : staged;
    if (!placed.ok() && !staged.endsWith(mark)
        && FilePlacement::renameWithoutReplacing(QFile::encodeName(staged), QFile::encodeName(staged + mark)) == 0)
        where = staged + mark;
    result->incompletePaths << where;
    result->messages << LocalizedString(cardCopy ? "Recovery Incomplete On Card Message" : "Recovery Incomplete Message")
                            .arg(shownName, where);
}

// Whether the picture of an entry whose staging file is gone is at the name its journal gave:
// that file has the announced size and, for a name planned before the transfer, the staging
// file's inode (the rename kept it), so that a file someone else put there is never taken for it.
bool isPlaced(const Entry &entry)
{
    struct stat info{};
    if (entry.placingPath.isEmpty() || ::stat(QFile::encodeName(entry.placingPath).constData(), &info) != 0
        || !S_ISREG(info.st_mode))
        return false;
    return (entry.size < 0 || info.st_size == entry.size) && (entry.stagedInode == 0 || info.st_ino == entry.stagedInode);
}

void replayEntry(const Entry &entry, const QString &instance, const QString &libraryPath, Result *result,
                 const std::function<void(const QString &)> &beforeRename)
{
    // A copy across file systems that was cut short leaves a hidden file beside the target.
    const QString pid = instance.section(QLatin1Char('-'), 0, 0);
    for (const QString &name : {entry.placingPath, entry.targetPath})
        if (!name.isEmpty())
            QFile::remove(FilePlacement::crossingStagePath(name, pid));
    if (!entry.abandonedPath.isEmpty())
        QFile::remove(entry.abandonedPath);   // given up for another staging file

    const QFileInfo staged(entry.stagedPath);
    if (!entry.stagedPath.isEmpty() && staged.exists() && staged.size() > 0) {
        if (entry.size < 0 || staged.size() == entry.size) {
            // Killed between a copy's rename and the removal of the staged file: the picture
            // is already in its place, and a second copy would only store it twice.
            if (!entry.placingPath.isEmpty() && FilePlacement::holdSameBytes(entry.stagedPath, entry.placingPath)) {
                qCInfo(lcRecovery) << "Already stored as" << entry.placingPath << "; removing" << entry.stagedPath;
                QFile::remove(entry.stagedPath);
                return;
            }
            const FilePlacement::Result placed = placeInto(entry.stagedPath, entry.targetPath, beforeRename);
            if (placed.ok()) {
                result->placedPaths << placed.path;
                result->messages << LocalizedString("Recovery Placed Message").arg(displayName(entry), placed.path);
            } else {
                keep(entry, errorText(placed), result);
            }
            return;
        }
        keepAsIncomplete(entry.stagedPath, QFileInfo(entry.targetPath).fileName(), displayName(entry), entry.cardCopy,
                         libraryPath, result);
        return;
    }
    if (staged.exists())
        QFile::remove(entry.stagedPath);   // empty: nothing arrived
    // Stopped between the rename and the closing record: the picture is in its place.
    if (isPlaced(entry))
        return;
    result->messages << LocalizedString(entry.cardCopy ? "Recovery Missing On Card Message" : "Recovery Missing Message")
                            .arg(displayName(entry));
}

// Replays one entry of a gone process's journal and closes it there, so that a replay cut
// short goes on where it stopped.
void replayAndClose(TransferJournal &journal, const Entry &entry, const QString &instance, const QString &libraryPath,
                    Result *result)
{
    replayEntry(entry, instance, libraryPath, result, [&](const QString &candidate) { journal.recordPlacing(entry.id, candidate); });
    journal.recordClosed(entry.id);
}

// A staged file that no journal names (the journal could not be written, or was damaged, or an
// earlier version left it). Whole when it has the size the camera announced, or, where no size
// is known, when its structure is whole: it then goes to the recovered-pictures folder as
// `fileName`; any other is kept there marked incomplete. An empty one is a transfer that
// brought nothing: told when `announced` says it was one, with the camera's card when known.
struct Unrecorded
{
    QString path;
    QString fileName;
    qint64 size = -1;   // announced by the camera; -1 when not known
    std::optional<bool> cardCopy;
    bool tellWhenEmpty = false;
};

void recoverUnrecordedFile(const Unrecorded &file, const QString &libraryPath, Result *result)
{
    const qint64 size = QFileInfo(file.path).size();
    if (size == 0) {
        QFile::remove(file.path);
        if (file.tellWhenEmpty)
            result->messages << LocalizedString(file.cardCopy.value_or(false) ? "Recovery Missing On Card Message"
                                                                              : "Recovery Missing Message").arg(file.fileName);
        return;
    }
    if (file.size >= 0 ? size != file.size : !PictureStructure::isWhole(file.path)) {
        keepAsIncomplete(file.path, file.fileName, file.fileName, file.cardCopy.value_or(false), libraryPath, result);
        return;
    }
    const QString target = QDir(TemporaryDownloadRecovery::recoveredPicturesFolderPath(libraryPath)).filePath(file.fileName);
    const FilePlacement::Result placed = placeInto(file.path, target);
    if (placed.ok()) {
        result->placedPaths << placed.path;
        result->messages << LocalizedString("Recovery Placed Message").arg(file.fileName, placed.path);
        return;
    }
    Entry entry;
    entry.cameraFileName = file.fileName;
    entry.size = size;
    entry.targetPath = target;
    entry.stagedPath = file.path;
    keep(entry, errorText(placed), result);
}

// The name a staging area gives a file: "<n>-<name>".
QString nameInArea(const QString &stagedName)
{
    static const QRegularExpression counter(QStringLiteral("^\\d+-"));
    const QString name = QString(stagedName).remove(counter);
    return name.isEmpty() ? stagedName : name;
}

// Empty files in an area made for a picture named `fileName`: a process stopped between making
// its staging file and recording it leaves one; the journal's entry tells of the picture.
QStringList emptyFilesFor(const QString &folder, const QString &fileName)
{
    QStringList files;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (file.size() == 0 && nameInArea(file.fileName()) == fileName)
            files << file.filePath();
    return files;
}

// Files in an area that its journal does not name.
void recoverLooseFiles(const QString &folder, const QStringList &named, const QString &libraryPath, Result *result)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (file.fileName() != QLatin1String("lock") && !named.contains(file.filePath()))
            recoverUnrecordedFile({file.filePath(), nameInArea(file.fileName()), -1, std::nullopt, true}, libraryPath, result);
    }
}

// The staging files that processes wrote beside their targets in the library, by instance.
QMultiHash<QString, Unrecorded> stagingFilesBesideTargets(const QString &libraryPath)
{
    QMultiHash<QString, Unrecorded> files;
    QDirIterator it(libraryPath, {QStringLiteral(".*.staging")}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (const auto file = StagingArea::besideTarget(it.fileName()))
            files.insert(file->instance, {path, file->fileName, file->size, file->cardCopy, true});
    }
    return files;
}

} // namespace

QString TemporaryDownloadRecovery::recoveredPicturesFolderPath(const QString &libraryPath)
{
    return QDir(libraryPath).filePath(LocalizedString("Recovered Pictures Folder Name"));
}

Result TemporaryDownloadRecovery::replayJournals(const QString &libraryPath, const QString &root, const QString &journalFolder)
{
    Result result;
    const QString journals = journalFolder.isEmpty() ? defaultJournalFolder() : journalFolder;
    if (root.isEmpty()) {
        // The support folder's, and the state folder's where the support folder was full.
        const QString state = AppPaths::stateDirectory();
        result = replayJournals(libraryPath, CameraModel::tempDownloadPath(), journals);
        if (!state.isEmpty() && QFileInfo(QDir(state).filePath(QStringLiteral("tempDownload"))).isDir())
            result.append(replayJournals(libraryPath, QDir(state).filePath(QStringLiteral("tempDownload")), journals));
        return result;
    }
    const QString folder = root;
    if (!QFileInfo(folder).isDir())
        return result;
    // Files of an earlier version, loose in the folder.
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        recoverUnrecordedFile({file.filePath(), file.fileName(), -1, std::nullopt, false}, libraryPath, &result);
    const auto orphans = StagingArea::takeOverOrphans(folder, journals);
    const auto besideTargets = orphans.empty() ? decltype(stagingFilesBesideTargets({})){}
                                               : stagingFilesBesideTargets(libraryPath);
    for (const auto &orphan : orphans) {
        QStringList named;
        TransferJournal &journal = orphan->journal();
        journal.load();
        for (const Entry &entry : journal.openEntries()) {
            // The empty file its request left beside the target says nothing the entry does not.
            const QString requestMark = orphan->besideTargetPath(entry.targetPath, entry.size, entry.cardCopy);
            if (requestMark != entry.stagedPath && QFileInfo(requestMark).size() == 0)
                QFile::remove(requestMark);
            named << entry.stagedPath << entry.abandonedPath;
            if (entry.stagedPath.isEmpty()) {
                for (const QString &empty : emptyFilesFor(orphan->folder(), QFileInfo(entry.targetPath).fileName()))
                    QFile::remove(empty);
            }
            replayAndClose(journal, entry, orphan->instance(), libraryPath, &result);
        }
        recoverLooseFiles(orphan->folder(), named, libraryPath, &result);
        for (const Unrecorded &file : besideTargets.values(orphan->instance()))
            if (!named.contains(file.path) && QFileInfo::exists(file.path))
                recoverUnrecordedFile(file, libraryPath, &result);
        // What could go nowhere stays in the area for the next start, without the journal
        // that is now dealt with.
        if (QDir(orphan->folder()).entryList(QDir::Files | QDir::Hidden | QDir::System) == QStringList{QStringLiteral("lock")}) {
            orphan->release(true);
        } else {
            QFile::remove(orphan->journal().filePath());
            orphan->release(false);
        }
    }
    for (const QString &message : std::as_const(result.messages))
        qCInfo(lcRecovery).noquote() << message;
    return result;
}

Result TemporaryDownloadRecovery::placeKeptPictures(const QString &libraryPath)
{
    Result result;
    StagingArea *own = StagingArea::current();
    if (!own)
        return result;
    const QString root = QDir::cleanPath(libraryPath) + QLatin1Char('/');
    for (const Entry &entry : own->journal().openEntries()) {
        if (!entry.kept)
            continue;
        // Moved to the library the user has now, in a folder of the same name.
        QString target = entry.targetPath;
        if (!target.startsWith(root) || target.contains(QChar::ReplacementCharacter))
            target = QDir(libraryPath).filePath(QFileInfo(QFileInfo(target).path()).fileName() + QLatin1Char('/')
                                                + QFileInfo(target).fileName());
        const FilePlacement::Result placed = placeInto(entry.stagedPath, target, [&](const QString &candidate) {
            own->journal().recordPlacing(entry.id, candidate);
        });
        if (!placed.ok()) {
            result.keptPaths << entry.stagedPath;
            continue;
        }
        if (!entry.abandonedPath.isEmpty())
            QFile::remove(entry.abandonedPath);
        own->journal().recordClosed(entry.id);
        result.placedPaths << placed.path;
        result.messages << LocalizedString("Recovery Placed Message").arg(displayName(entry), placed.path);
    }
    return result;
}

void TemporaryDownloadRecovery::releaseCurrentArea()
{
    StagingArea *own = StagingArea::current();
    if (own && own->journal().openEntries().isEmpty()) {
        own->release(true);
        QDir().rmdir(QFileInfo(own->folder()).path());   // only when no other area is left in it
    }
}

QString TemporaryDownloadRecovery::Result::summary() const
{
    return messages.join(QLatin1Char(' '));
}

void TemporaryDownloadRecovery::Result::append(const Result &other)
{
    placedPaths << other.placedPaths;
    incompletePaths << other.incompletePaths;
    keptPaths << other.keptPaths;
    messages << other.messages;
    errors << other.errors;
}
