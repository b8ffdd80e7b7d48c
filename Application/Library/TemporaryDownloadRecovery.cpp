#include "TemporaryDownloadRecovery.h"

#include <CameraModel.h>
#include <Commands/DownloadCommand.h>
#include <Localization.h>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>

namespace {
Q_LOGGING_CATEGORY(lcRecovery, "korvelle.library.recovery")
}

QString TemporaryDownloadRecovery::recoveredPicturesFolderPath(const QString &libraryPath)
{
    return QDir(libraryPath).filePath(LocalizedString("Recovered Pictures Folder Name"));
}

TemporaryDownloadRecovery::Result TemporaryDownloadRecovery::recoverTemporaryDownloads(const QString &libraryPath,
                                                                                       const QString &temporaryFolder)
{
    Result result;
    const QString folder = temporaryFolder.isEmpty() ? CameraModel::tempDownloadPath() : temporaryFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return result;

    const QString target = recoveredPicturesFolderPath(libraryPath);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (file.size() == 0) {
            QFile::remove(file.filePath());
            continue;
        }
        if (!QDir().mkpath(target)) {
            result.errors.append(Error::errorWithOSStatus(EACCES));
            qCWarning(lcRecovery) << "Cannot create" << target << "; pictures stay in" << folder;
            break;
        }
        int error = 0;
        const QString stored =
            DownloadCommand::moveWithoutReplacing(file.filePath(), QDir(target).filePath(file.fileName()), &error);
        if (stored.isEmpty()) {
            result.errors.append(Error::errorWithOSStatus(error));
            qCWarning(lcRecovery) << "Cannot recover" << file.filePath() << ":" << strerror(error);
        } else {
            result.recoveredPaths.append(stored);
            qCInfo(lcRecovery) << "Recovered" << file.filePath() << "as" << stored;
        }
    }
    QDir().rmdir(folder);   // only when nothing is left in it
    return result;
}
