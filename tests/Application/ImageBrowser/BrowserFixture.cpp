/*
 * Builds the browser tests' folders on disk and their library folder objects: makeFiles writes the
 * files, scannedFolder lists a folder as a new object, and reloadFolder merges a new scan into an
 * object the browser already holds, so a test can change the disk and watch the browser follow.
 */
#include "BrowserFixture.h"

#include <LibraryFileObject.h>
#include <LibraryFolderObject.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace BrowserFixture {

QStringList makeFiles(const QString &folder, const QStringList &names, bool realPictures)
{
    QDir().mkpath(folder);
    QStringList paths;
    int shade = 0;
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        if (realPictures && name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
            QImage picture(300, 200, QImage::Format_RGB32);
            // Each real picture's hue moves 37 degrees on: the first JPEG gets 37, the second 74,
            // the tenth 370 % 360 = 10.
            picture.fill(QColor::fromHsv((shade += 37) % 360, 200, 200));
            picture.save(path, "JPEG", 80);
        } else {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
        }
        paths.append(path);
    }
    return paths;
}

std::unique_ptr<LibraryFolderObject> scannedFolder(const QString &path)
{
    auto folder = std::make_unique<LibraryFolderObject>(path);
    folder->populateWithFilesAndFolders();
    return folder;
}

void reloadFolder(LibraryFolderObject *folder)
{
    std::unique_ptr<LibraryFolderObject> scanned = scannedFolder(folder->systemPath());
    QList<LibraryFileObject *> gone;
    QList<LibraryFolderObject *> goneFolders;
    folder->synchronze(scanned.get(), &gone, &goneFolders);
    qDeleteAll(gone);
    qDeleteAll(goneFolders);
}

QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

} // namespace BrowserFixture
