#pragma once

#include <Error.h>

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "LibraryFolderObject.h"
class LibraryFileObject;
class RecursiveFileSystemWatcher;
class QThreadPool;

extern const QString LibraryContentModelWillChangeNotificationString;
extern const QString LibraryContentModelDidChangeNotificationString;
extern const QString LibraryContentModelFileAddedNotificationString;
extern const QString LibraryContentModelFileDeletedNotificationString;
// userInfo key of the added and deleted notifications: the LibraryFileObject *.
extern const QString LibraryContentModelFileKeyString;

// The in-memory tree of the library folder, kept in step with the disk. Reloads run one after
// another on a background queue (each scanning its folders concurrently) and are merged into
// the tree on the main thread so that tree objects keep their identity. Every change is
// announced with the four notifications above, posted on the main thread with the model as
// sender. Lives on the main thread; the main thread never waits for the reload queue.
class LibraryContentModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString libraryPath READ libraryPath WRITE setLibraryPath NOTIFY libraryPathChanged)
    Q_PROPERTY(LibraryFolderObject *libraryRootFolder READ libraryRootFolder NOTIFY libraryRootFolderChanged)
    Q_PROPERTY(QList<LibraryFolderObject *> objects READ objects NOTIFY objectsChanged)
    Q_PROPERTY(bool isLibraryModifying READ isLibraryModifying NOTIFY isLibraryModifyingChanged)
    Q_PROPERTY(bool isReloadingEnabled READ isReloadingEnabled WRITE setIsReloadingEnabled NOTIFY isReloadingEnabledChanged)
    Q_PROPERTY(bool isLibraryEmpty READ isLibraryEmpty NOTIFY libraryRootFolderChanged)

public:
    explicit LibraryContentModel(QObject *parent = nullptr);
    ~LibraryContentModel() override;

    QString libraryPath() const { return m_libraryPath; }
    // Stops watching, creates the folder if needed, watches it and asks for a reload of it.
    void setLibraryPath(const QString &path);

    LibraryFolderObject *libraryRootFolder() const { return m_libraryRootFolder; }
    void setLibraryRootFolder(LibraryFolderObject *folder);
    const QList<LibraryFolderObject *> &objects() const { return m_objects; }
    void refreshArray();
    bool isLibraryModifying() const { return m_isLibraryModifying; }
    bool isReloadingEnabled() const { return m_isReloadingEnabled; }
    void setIsReloadingEnabled(bool enabled);
    bool isLibraryEmpty() const { return m_libraryRootFolder == nullptr; }

    // Sort keys for the views: folders by title, files by file name, plain string comparison.
    static QString libraryObjectsSortKey() { return QStringLiteral("title"); }
    static QString fileObjectsSortKey() { return QStringLiteral("fileName"); }

    // Queues a reload of the folder at `path` (the library or a folder below it); ignored
    // while reloading is disabled. Returns at once.
    void reloadLibraryFolderAtPath(const QString &path);

    // The folder object under `node` (the node itself first, then its children depth-first)
    // whose path equals `path` ignoring case.
    static LibraryFolderObject *findFolderObjectFromNode(LibraryFolderObject *node, const QString &path);

    void startPathWatcher();
    void stopPathWatcher();
    RecursiveFileSystemWatcher *pathWatcher() const { return m_watcher; }

    // Creates the folder with its missing parents when nothing exists at `path`. A failure is
    // returned, and announced with errorOccurred for the application to present.
    Error createLibraryFolderAtPathIfNeeded(const QString &path);

signals:
    void libraryPathChanged();
    void libraryRootFolderChanged();
    void objectsChanged();
    void isLibraryModifyingChanged();
    void isReloadingEnabledChanged();
    void errorOccurred(const Error &error);

private:
    struct ReloadResult;
    void runReload(const QString &path);
    void applyReload(const QString &path, LibraryFolderObject *scanned);
    void setIsLibraryModifying(bool modifying);
    void postFileNotification(const QString &name, LibraryFileObject *file);

    QString m_libraryPath;
    LibraryFolderObject *m_libraryRootFolder = nullptr;
    QList<LibraryFolderObject *> m_objects;
    bool m_isLibraryModifying = false;
    bool m_isReloadingEnabled = false;
    RecursiveFileSystemWatcher *m_watcher = nullptr;
    QThreadPool *m_reloadQueue = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopped;
};
