#include "TemporaryDownloadRecovery.h"

#include <AppPaths.h>
#include <CameraModel.h>
#include <FilePlacement.h>
#include <Localization.h>
#include <StagingArea.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>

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

FilePlacement::Result placeInto(const QString &staged, const QString &target)
{
    // A name that is not valid text would be made as another folder.
    if (target.contains(QChar::ReplacementCharacter))
        return {{}, EILSEQ, QStringLiteral("naming the folder"), QFileInfo(target).path()};
    if (!QDir().mkpath(QFileInfo(target).path()))
        return {{}, errno ? errno : EACCES, QStringLiteral("creating the folder"), QFileInfo(target).path()};
    return FilePlacement::place(staged, FilePlacement::fitNameToLimit(target));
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

void replayEntry(const Entry &entry, const QString &instance, const QString &libraryPath, Result *result)
{
    // A copy across file systems that was cut short leaves a hidden file beside the target.
    const QString pid = instance.section(QLatin1Char('-'), 0, 0);
    for (const QString &name : {entry.placingPath, entry.targetPath})
        if (!name.isEmpty())
            QFile::remove(FilePlacement::crossingStagePath(name, pid));

    const QFileInfo staged(entry.stagedPath);
    if (!entry.stagedPath.isEmpty() && staged.exists() && staged.size() > 0) {
        if (entry.size < 0 || staged.size() == entry.size) {
            const FilePlacement::Result placed = placeInto(entry.stagedPath, entry.targetPath);
            if (placed.ok()) {
                result->placedPaths << placed.path;
                result->messages << LocalizedString("Recovery Placed Message").arg(displayName(entry), placed.path);
            } else {
                keep(entry, errorText(placed), result);
            }
            return;
        }
        const QString aside = QDir(TemporaryDownloadRecovery::recoveredPicturesFolderPath(libraryPath))
                                  .filePath(QFileInfo(entry.targetPath).fileName() + QStringLiteral(".incomplete"));
        const FilePlacement::Result placed = placeInto(entry.stagedPath, aside);
        const QString where = placed.ok() ? placed.path : entry.stagedPath + QStringLiteral(".incomplete");
        if (!placed.ok())
            QFile::rename(entry.stagedPath, where);
        result->incompletePaths << where;
        result->messages << LocalizedString(entry.cardCopy ? "Recovery Incomplete On Card Message" : "Recovery Incomplete Message")
                                .arg(displayName(entry), where);
        return;
    }
    if (staged.exists())
        QFile::remove(entry.stagedPath);   // empty: nothing arrived
    // Killed between the rename and its record: the picture is in its place.
    const QFileInfo placing(entry.placingPath);
    if (!entry.placingPath.isEmpty() && placing.exists() && (entry.size < 0 || placing.size() == entry.size))
        return;
    result->messages << LocalizedString(entry.cardCopy ? "Recovery Missing On Card Message" : "Recovery Missing Message")
                            .arg(displayName(entry));
}

// Files no journal names: an earlier version's temporary downloads, or a journal lost.
void recoverLooseFiles(const QString &folder, const QStringList &named, const QString &libraryPath, Result *result)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (file.fileName() == QLatin1String("lock") || named.contains(file.filePath()))
            continue;
        if (file.size() == 0) {
            QFile::remove(file.filePath());
            continue;
        }
        const QString target = QDir(TemporaryDownloadRecovery::recoveredPicturesFolderPath(libraryPath)).filePath(file.fileName());
        const FilePlacement::Result placed = placeInto(file.filePath(), target);
        if (placed.ok()) {
            result->placedPaths << placed.path;
            result->messages << LocalizedString("Recovery Placed Message").arg(file.fileName(), placed.path);
        } else {
            result->errors << Error::errorWithOSStatus(placed.error);
            qCWarning(lcRecovery) << "Cannot recover" << file.filePath() << ":" << errorText(placed);
        }
    }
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
    recoverLooseFiles(folder, {}, libraryPath, &result);
    for (const auto &orphan : StagingArea::takeOverOrphans(folder, journals)) {
        QStringList named;
        for (const Entry &entry : TransferJournal::read(orphan->journal().filePath())) {
            named << entry.stagedPath;
            replayEntry(entry, orphan->instance(), libraryPath, &result);
        }
        recoverLooseFiles(orphan->folder(), named, libraryPath, &result);
        orphan->release(true);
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
        const FilePlacement::Result placed = placeInto(entry.stagedPath, target);
        if (!placed.ok()) {
            result.keptPaths << entry.stagedPath;
            continue;
        }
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
