#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

class LibraryFileObject;

// One folder of the library tree: a node with a non-owning link to its parent, its child
// folders and its files (both owned, in listing order). The live tree is changed on the
// main thread only; a tree being scanned is private to the reload that builds it.
class LibraryFolderObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString systemPath READ systemPath CONSTANT)
    Q_PROPERTY(bool isSelectable READ isSelectable WRITE setIsSelectable NOTIFY isSelectableChanged)
    Q_PROPERTY(QImage icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(int totalNumOfFiles READ totalNumOfFiles)

public:
    explicit LibraryFolderObject(const QString &systemPath);   // initWithSystemPath
    ~LibraryFolderObject() override;
    static LibraryFolderObject *libraryFolderObjectWithSystemPath(const QString &systemPath);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    const QString &systemPath() const { return m_systemPath; }
    bool isSelectable() const { return m_isSelectable; }
    void setIsSelectable(bool selectable);
    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon);

    LibraryFolderObject *parentNode() const { return m_parentNode; }
    const QList<LibraryFolderObject *> &childNodes() const { return m_childNodes; }
    const QList<LibraryFileObject *> &fileObjects() const { return m_fileObjects; }
    int totalNumOfFiles() const;

    // Takes ownership.
    void appendChildNode(LibraryFolderObject *child);
    void appendFileObject(LibraryFileObject *file);
    // Deletes every child and file.
    void removeAllChildrenAndFiles();

    // Scans the folder and everything below it; returns when the scan is complete.
    // Must not be called on the main thread while a reload waits for it.
    void populateWithFilesAndFolders();

    // All file objects of this folder and every folder below it.
    QList<LibraryFileObject *> recursiveFileObjectsSet() const;

    // Merges `other` (a folder object for the same path) into this one: objects present on
    // both sides stay, new ones are taken over from `other`, gone ones are handed back in
    // `removedFiles`/`removedFolders` for the caller to delete after announcing them.
    void synchronze(LibraryFolderObject *other, QList<LibraryFileObject *> *removedFiles = nullptr,
                    QList<LibraryFolderObject *> *removedFolders = nullptr);

    bool containsFileObjectWithFileName(const QString &name, bool withoutExtension) const;

    bool isEqual(const LibraryFolderObject *other) const;
    int compare(const LibraryFolderObject *other) const;
    // The tree's identity of a folder is its exact path ("a" and "A" are two folders).
    const QString &equalityKey() const { return m_systemPath; }

    // Keyed archive: one entry "systemPath"; reading gives a folder without children or files.
    QByteArray archive() const;
    static LibraryFolderObject *fromArchive(const QByteArray &bytes);

signals:
    void titleChanged();
    void isSelectableChanged();
    void iconChanged();
    void childNodesAboutToChange();
    void childNodesChanged();
    void fileObjectsAboutToChange();
    void fileObjectsChanged();

private:
    QString m_title;
    QString m_systemPath;
    QImage m_icon;
    LibraryFolderObject *m_parentNode = nullptr;
    QList<LibraryFolderObject *> m_childNodes;
    QList<LibraryFileObject *> m_fileObjects;
    bool m_isSelectable = true;
};
