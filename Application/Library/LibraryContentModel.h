#pragma once

#include <Error.h>
#include <PathTokenString.h>
#include <PathTokenStringDelegateProtocol.h>

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "LibraryFolderObject.h"
class LibraryFileObject;
class RecursiveFileSystemWatcher;
class QThreadPool;
class PreferenceStore;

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
class LibraryContentModel : public QObject, public PathTokenStringDelegateProtocol
{
    Q_OBJECT
    Q_PROPERTY(QString libraryPath READ libraryPath WRITE setLibraryPath NOTIFY libraryPathChanged)
    Q_PROPERTY(LibraryFolderObject *libraryRootFolder READ libraryRootFolder NOTIFY libraryRootFolderChanged)
    Q_PROPERTY(QList<LibraryFolderObject *> objects READ objects NOTIFY objectsChanged)
    Q_PROPERTY(bool isLibraryModifying READ isLibraryModifying NOTIFY isLibraryModifyingChanged)
    Q_PROPERTY(bool isReloadingEnabled READ isReloadingEnabled WRITE setIsReloadingEnabled NOTIFY isReloadingEnabledChanged)
    Q_PROPERTY(bool isLibraryEmpty READ isLibraryEmpty NOTIFY libraryRootFolderChanged)
    Q_PROPERTY(bool isSequentialCounter READ isSequentialCounter WRITE setIsSequentialCounter NOTIFY isSequentialCounterChanged)
    Q_PROPERTY(int sequentialCounterValue READ sequentialCounterValue WRITE setSequentialCounterValue NOTIFY sequentialCounterValueChanged)

public:
    explicit LibraryContentModel(QObject *parent = nullptr);
    ~LibraryContentModel() override;

    QString libraryPath() const { return m_libraryPath; }
    // Stops watching, creates the folder if needed, watches it and asks for a reload of it.
    // An empty path means the default library folder; a relative one is taken from home.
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
    // whose path equals `path`; naming ignores case, as a card or a share may.
    static LibraryFolderObject *findFolderObjectFromNode(LibraryFolderObject *node, const QString &path,
                                                         Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

    void startPathWatcher();
    void stopPathWatcher();
    RecursiveFileSystemWatcher *pathWatcher() const { return m_watcher; }

    // Naming (see LibraryContentModelNaming.cpp). The templates are owned and start empty.
    PathTokenString *fileNameTokenString() const { return m_fileNameTokenString; }
    PathTokenString *folderNameTokenString() const { return m_folderNameTokenString; }
    bool isSequentialCounter() const { return m_isSequentialCounter; }
    void setIsSequentialCounter(bool sequential);
    int sequentialCounterValue() const { return m_sequentialCounterValue; }
    // Also writes "CounterSequentialInitialValue" at once.
    void setSequentialCounterValue(int value);
    // The store that the counter digits are read from and the counter value written to
    // (PreferenceStore::standard() unless set).
    void setPreferenceStore(PreferenceStore *store) { m_preferences = store; }
    PreferenceStore *preferenceStore() const;
    // Ties the templates, the counter settings and (unless told otherwise) the library path to
    // their preferences, and resets a counter value too large for a new number of digits.
    void bindToPreferences(PreferenceStore &store, bool bindLibraryPath = true);

    QString instantiateFolderNameTemplate() const;
    QString instantiateFileNameTemplateWithCounterInitialValue(qint64 startValue) const;
    QString generateNextImagePathWithoutExtension() const;

    void pathTokenStringHasChanged(PathTokenString *tokenString) override;

    // Creates the folder with its missing parents when nothing exists at `path`. A failure is
    // returned, and announced with errorOccurred (from the event loop) for the application to present.
    Error createLibraryFolderAtPathIfNeeded(const QString &path);

signals:
    void libraryPathChanged();
    void libraryRootFolderChanged();
    void objectsChanged();
    void isLibraryModifyingChanged();
    void isReloadingEnabledChanged();
    void errorOccurred(const Error &error);
    void isSequentialCounterChanged();
    void sequentialCounterValueChanged();

private:
    struct ReloadResult;
    void runReload(const QString &path);
    void applyReload(const QString &path, LibraryFolderObject *scanned);
    void setIsLibraryModifying(bool modifying);
    void postFileNotifications(const QString &name, const QList<LibraryFileObject *> &files);

    QString m_libraryPath;
    LibraryFolderObject *m_libraryRootFolder = nullptr;
    QList<LibraryFolderObject *> m_objects;
    bool m_isLibraryModifying = false;
    bool m_isReloadingEnabled = false;
    RecursiveFileSystemWatcher *m_watcher = nullptr;
    QThreadPool *m_reloadQueue = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopped;
    PathTokenString *m_fileNameTokenString = nullptr;
    PathTokenString *m_folderNameTokenString = nullptr;
    bool m_isSequentialCounter = true;
    int m_sequentialCounterValue = 0;
    PreferenceStore *m_preferences = nullptr;
};
