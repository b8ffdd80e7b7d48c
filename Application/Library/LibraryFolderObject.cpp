/*
 * Implements the folder nodes of the library tree; each node owns its child folders and files and
 * deletes them on destruction. A tree is filled by populateWithFilesAndFolders through
 * LibraryFolderScanner. A freshly scanned tree is merged into the live one with synchronze, which
 * moves new objects across and hands gone ones back. The about-to-change and changed signal pairs
 * are emitted only when a list really changes. Identity is the exact path, while ordering is by
 * title ignoring case.
 */
#include "LibraryFolderObject.h"

#include "LibraryFileObject.h"
#include "LibraryFolderScanner.h"

#include <KorvelleAssert.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QThread>
#include <QVariantMap>

LibraryFolderObject::LibraryFolderObject(const QString &systemPath)
    : m_systemPath(systemPath)
{
    // A path ending in '/' gives an empty title; a path without a slash uses the whole path.
    m_title = m_systemPath.mid(m_systemPath.lastIndexOf(QLatin1Char('/')) + 1);
    // Folders are made on scanning workers too; they live on the main thread like the tree.
    if (auto *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

LibraryFolderObject::~LibraryFolderObject()
{
    // Deletes recursively, since each child's destructor deletes its own subtree.
    qDeleteAll(m_fileObjects);
    qDeleteAll(m_childNodes);
}

LibraryFolderObject *LibraryFolderObject::libraryFolderObjectWithSystemPath(const QString &systemPath)
{
    return new LibraryFolderObject(systemPath);
}

void LibraryFolderObject::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void LibraryFolderObject::setIsSelectable(bool selectable)
{
    if (selectable == m_isSelectable)
        return;
    m_isSelectable = selectable;
    emit isSelectableChanged();
}

void LibraryFolderObject::setIcon(const QImage &icon)
{
    m_icon = icon;
    emit iconChanged();
}

int LibraryFolderObject::totalNumOfFiles() const
{
    // Counts this folder's files plus all files below; the result is narrowed to int.
    qsizetype total = m_fileObjects.size();
    for (const LibraryFolderObject *child : m_childNodes)
        total += child->totalNumOfFiles();
    return int(total);
}

void LibraryFolderObject::appendChildNode(LibraryFolderObject *child)
{
    KORVELLE_PARAMETER_ASSERT(child);
    child->m_parentNode = this;
    m_childNodes.append(child);
}

void LibraryFolderObject::appendFileObject(LibraryFileObject *file)
{
    KORVELLE_PARAMETER_ASSERT(file);
    file->setFolder(this);
    m_fileObjects.append(file);
}

void LibraryFolderObject::removeAllChildrenAndFiles()
{
    qDeleteAll(m_fileObjects);
    m_fileObjects.clear();
    qDeleteAll(m_childNodes);
    m_childNodes.clear();
}

void LibraryFolderObject::populateWithFilesAndFolders()
{
    // Existing children and files are deleted first, so a rescan never duplicates entries. The
    // call blocks until the scanner has listed the whole subtree.
    removeAllChildrenAndFiles();
    LibraryFolderScanner::scan(this);
}

QList<LibraryFileObject *> LibraryFolderObject::recursiveFileObjectsSet() const
{
    // This folder's files come first, then each child's subtree in child order; the pointers stay
    // owned by their folders.
    QList<LibraryFileObject *> files = m_fileObjects;
    for (const LibraryFolderObject *child : m_childNodes)
        files += child->recursiveFileObjectsSet();
    return files;
}

void LibraryFolderObject::synchronze(LibraryFolderObject *other, QList<LibraryFileObject *> *removedFiles,
                                     QList<LibraryFolderObject *> *removedFolders)
{
    KORVELLE_ASSERT(isEqual(other), "[self isEqual:other] == YES");

    // Folders: merge the common ones, drop the gone ones, take over the new subtrees whole.
    QHash<QString, LibraryFolderObject *> ownChildren;
    for (LibraryFolderObject *child : m_childNodes)
        ownChildren.insert(child->equalityKey(), child);
    QList<LibraryFolderObject *> newChildren;
    QList<LibraryFolderObject *> otherKept;
    for (LibraryFolderObject *theirs : other->m_childNodes) {
        // take removes the match, so whatever is left in ownChildren afterwards is gone from disk.
        // Common folders are merged recursively, and their object from other stays in other.
        if (LibraryFolderObject *mine = ownChildren.take(theirs->equalityKey())) {
            mine->synchronze(theirs, removedFiles, removedFolders);
            otherKept.append(theirs);
        } else {
            newChildren.append(theirs);
        }
    }
    // The signals bracket the change only when a folder is added or removed.
    if (!newChildren.isEmpty() || !ownChildren.isEmpty()) {
        emit childNodesAboutToChange();
        m_childNodes.removeIf([&](LibraryFolderObject *c) { return ownChildren.contains(c->equalityKey()); });
        // With no list given, gone folders are deleted at once.
        for (LibraryFolderObject *gone : std::as_const(ownChildren)) {
            gone->m_parentNode = nullptr;
            if (removedFolders)
                removedFolders->append(gone);
            else
                delete gone;
        }
        // New subtrees are appended after the kept children, not sorted in.
        for (LibraryFolderObject *child : newChildren) {
            child->m_parentNode = this;
            m_childNodes.append(child);
        }
        emit childNodesChanged();
    }
    // Without this, deleting other would also delete the subtrees just moved here; the matched
    // ones left in other are deleted with it.
    other->m_childNodes = otherKept;   // the taken-over subtrees now belong to this folder

    // Files.
    QHash<QString, LibraryFileObject *> ownFiles;
    ownFiles.reserve(m_fileObjects.size());
    for (LibraryFileObject *file : m_fileObjects)
        ownFiles.insert(file->equalityKey(), file);
    QList<LibraryFileObject *> newFiles;
    QList<LibraryFileObject *> otherKeptFiles;
    for (LibraryFileObject *theirs : other->m_fileObjects) {
        // remove returns how many entries matched, so a match drops the file from ownFiles and
        // keeps other's copy in other.
        if (ownFiles.remove(theirs->equalityKey()))
            otherKeptFiles.append(theirs);
        else
            newFiles.append(theirs);
    }
    // Assigned before the early return, so other keeps only the duplicates, which it deletes
    // itself, and never a file taken over by this folder.
    other->m_fileObjects = otherKeptFiles;
    if (newFiles.isEmpty() && ownFiles.isEmpty())
        return;
    emit fileObjectsAboutToChange();
    m_fileObjects.removeIf([&](LibraryFileObject *f) { return ownFiles.contains(f->equalityKey()); });
    for (LibraryFileObject *file : newFiles) {
        file->setFolder(this);
        m_fileObjects.append(file);
    }
    // Gone files lose their folder link before they are handed back or deleted.
    for (LibraryFileObject *gone : std::as_const(ownFiles)) {
        gone->setFolder(nullptr);
        if (removedFiles)
            removedFiles->append(gone);
        else
            delete gone;
    }
    emit fileObjectsChanged();
}

bool LibraryFolderObject::containsFileObjectWithFileName(const QString &name, bool withoutExtension) const
{
    for (const LibraryFileObject *file : m_fileObjects) {
        const QString &path = file->systemPath();
        // The name is taken from the path; with withoutExtension, only a dot after the first
        // character ends it, as in imageTitle.
        QStringView candidate = QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (withoutExtension) {
            const qsizetype dot = candidate.lastIndexOf(QLatin1Char('.'));
            if (dot > 0)
                candidate = candidate.left(dot);
        }
        // Linear in the folder's file count; names are compared ignoring case.
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool LibraryFolderObject::isEqual(const LibraryFolderObject *other) const
{
    return other && m_systemPath == other->m_systemPath;
}

int LibraryFolderObject::compare(const LibraryFolderObject *other) const
{
    // Orders by title, not by path; a null other compares as an empty title.
    return m_title.compare(other ? other->m_title : QString(), Qt::CaseInsensitive);
}

QByteArray LibraryFolderObject::archive() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QVariantMap{{QStringLiteral("systemPath"), m_systemPath}};
    return bytes;
}

LibraryFolderObject *LibraryFolderObject::fromArchive(const QByteArray &bytes)
{
    QDataStream in(bytes);
    QVariantMap entries;
    in >> entries;
    // A damaged stream or a missing entry gives null rather than a folder with an empty path.
    if (in.status() != QDataStream::Ok || !entries.contains(QStringLiteral("systemPath")))
        return nullptr;
    return new LibraryFolderObject(entries.value(QStringLiteral("systemPath")).toString());
}
