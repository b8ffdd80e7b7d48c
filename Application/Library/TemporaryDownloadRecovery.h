#pragma once

#include <Error.h>

#include <QList>
#include <QString>
#include <QStringList>

// At quit, pictures still in the temporary download folder (a move into the library failed, or
// a transfer was cut short) are moved into a folder for recovered pictures in the library
// instead of being deleted with the temporary folder. Call it after the camera collection has
// stopped, so that no transfer is writing there any more.
class TemporaryDownloadRecovery
{
public:
    struct Result
    {
        QStringList recoveredPaths;   // where each recovered file now is
        QList<Error> errors;          // files that could not be moved stay where they are
    };

    // Moves every file of `temporaryFolder` (default: the camera model's "tempDownload") into
    // `libraryPath`/<localised "Recovered Pictures Folder Name">, never replacing a file there,
    // and removes the temporary folder once it is empty. Empty files hold no picture and are
    // deleted.
    static Result recoverTemporaryDownloads(const QString &libraryPath, const QString &temporaryFolder = {});
    static QString recoveredPicturesFolderPath(const QString &libraryPath);
};
