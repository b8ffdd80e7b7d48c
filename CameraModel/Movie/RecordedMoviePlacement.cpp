/*
 * Renames a finished recording's temporary file, through FilePlacement, to its base name plus
 * `.mov` in the same folder. On failure it sets `error` with the OS status and a message naming
 * both paths, the operation and the path that failed.
 */
#include "RecordedMoviePlacement.h"

#include "FilePlacement.h"
#include "Localization.h"

#include <QFileInfo>

QString RecordedMoviePlacement::place(const QString &temporaryPath, Error &error)
{
    const QFileInfo info(temporaryPath);
    // `completeBaseName` drops only the last suffix: "/a/clip.2.tmp" becomes "/a/clip.2.mov".
    const QString target = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".mov");
    const FilePlacement::Result placed = FilePlacement::place(temporaryPath, target);
    if (placed.ok())
        return placed.path;
    error = Error(OSStatusErrorDomainName, placed.error,
                  LocalizedString("The movie %1 could not be named %2 (%3 %4: %5)")
                      .arg(temporaryPath, target, placed.operation, placed.failedPath,
                           Error::errorWithOSStatus(placed.error).localizedDescription()));
    return {};
}
