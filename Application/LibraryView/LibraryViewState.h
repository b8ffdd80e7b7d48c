#pragma once

#include <QString>
#include <QStringList>

// The library outline's place kept between runs and across reloads: the selected folders and
// the expanded folders, each as its path, in row order. Stored in the support folder's
// "LibraryViewState.korvelledata" as a keyed archive with the entries "selectedViewItems"
// and "expandedViewItems" (lists of archived folders).
class LibraryViewState
{
public:
    QStringList selectedFolderPaths;
    QStringList expandedFolderPaths;

    static QString fileName();
    // The state file in the application's support folder (empty when that folder cannot be made).
    static QString defaultFilePath();

    // The state stored at `path`. A missing file gives an empty state. A file that cannot be
    // read or is damaged gives an empty state too; it is renamed aside (never replaced, never
    // left to be overwritten unread) and a log line says where it went.
    static LibraryViewState read(const QString &path);
    // Writes the whole file or nothing; false with the reason in `errorText` on failure.
    bool write(const QString &path, QString *errorText = nullptr) const;

    // Renames a damaged file to "<path>.damaged" (or "<path>.damaged-2", ... when taken);
    // the new name, or empty when it could not be moved.
    static QString keepAside(const QString &path);

    bool operator==(const LibraryViewState &other) const = default;
};
