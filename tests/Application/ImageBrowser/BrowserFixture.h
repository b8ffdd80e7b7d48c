#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>

class LibraryFolderObject;

// Folders of pictures on disk for the browser's tests, and their library folder objects as the
// library model builds and merges them.
namespace BrowserFixture {

// Creates the files (empty ones, or small real JPEGs for names ending in ".jpg"/".JPG" when
// `realPictures` is set) and returns their paths.
QStringList makeFiles(const QString &folder, const QStringList &names, bool realPictures = false);
// A scanned folder object, as the library lists it.
std::unique_ptr<LibraryFolderObject> scannedFolder(const QString &path);
// Merges the folder's new state on disk into `folder`, as a library reload does, and deletes
// the removed file objects afterwards.
void reloadFolder(LibraryFolderObject *folder);
// File names of a list of paths.
QStringList fileNames(const QStringList &paths);

} // namespace BrowserFixture
