#include "LibraryContentModel.h"

#include "CounterNumOfDigitsToMaxValueTransformer.h"
#include "LibraryFileObject.h"
#include "LibraryFolderObject.h"
#include "RecursiveFileSystemWatcher.h"

#include <Localization.h>
#include <MainThread.h>
#include <NotificationCenter.h>
#include <PreferenceDefaults.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <filesystem>
#include <mutex>
#include <system_error>

const QString LibraryContentModelWillChangeNotificationString = QStringLiteral("LibraryContentModelWillChangeNotification");
const QString LibraryContentModelDidChangeNotificationString = QStringLiteral("LibraryContentModelDidChangeNotification");
const QString LibraryContentModelFileAddedNotificationString = QStringLiteral("LibraryContentModelImageAddedNotification");
const QString LibraryContentModelFileDeletedNotificationString = QStringLiteral("LibraryContentModelImageDeletedNotification");
const QString LibraryContentModelFileKeyString = QStringLiteral("file");

namespace {

QString normalizedPath(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

bool samePath(const QString &a, const QString &b)
{
    return a == b;
}

} // namespace

LibraryContentModel::LibraryContentModel(QObject *parent)
    : QObject(parent)
    , m_reloadQueue(new QThreadPool(this))
    , m_stopped(std::make_shared<std::atomic<bool>>(false))
{
    CounterNumOfDigitsToMaxValueTransformer::registerTransformer();   // for the template editor
    m_fileNameTokenString = new PathTokenString(this);
    m_folderNameTokenString = new PathTokenString(this);
    m_fileNameTokenString->setDelegate(this);
    m_folderNameTokenString->setDelegate(this);
    m_reloadQueue->setMaxThreadCount(1);   // reloads run one after another, in request order
    m_reloadQueue->setObjectName(QStringLiteral("Library reload"));
}

LibraryContentModel::~LibraryContentModel()
{
    m_stopped->store(true);
    m_reloadQueue->clear();
    m_reloadQueue->waitForDone();   // a running reload gives up waiting for us (see above)
    stopPathWatcher();
    delete m_libraryRootFolder;
}

void LibraryContentModel::setLibraryPath(const QString &path)
{
    // The library is always an absolute folder: names are never made relative to the
    // working folder. No folder means the default one; a relative one is taken from home.
    QString newPath = path.trimmed().isEmpty() ? PreferenceDefaults::defaultLibraryFolderPath() : path;
    if (QDir::isRelativePath(newPath))
        newPath = QDir::home().filePath(newPath);
    newPath = normalizedPath(newPath);
    if (newPath == m_libraryPath && m_watcher)
        return;
    stopPathWatcher();
    m_libraryPath = newPath;
    emit libraryPathChanged();
    createLibraryFolderAtPathIfNeeded(m_libraryPath);
    startPathWatcher();
    reloadLibraryFolderAtPath(m_libraryPath);
}

void LibraryContentModel::setLibraryRootFolder(LibraryFolderObject *folder)
{
    if (folder == m_libraryRootFolder)
        return;
    LibraryFolderObject *old = m_libraryRootFolder;
    m_libraryRootFolder = folder;
    if (folder) {
        folder->setTitle(LocalizedString("Library Tree Title"));
        folder->setIsSelectable(false);
    }
    emit libraryRootFolderChanged();
    refreshArray();
    delete old;
}

void LibraryContentModel::refreshArray()
{
    m_objects.clear();
    if (m_libraryRootFolder)
        m_objects.append(m_libraryRootFolder);
    emit objectsChanged();
}

void LibraryContentModel::setIsReloadingEnabled(bool enabled)
{
    if (enabled == m_isReloadingEnabled)
        return;
    m_isReloadingEnabled = enabled;
    emit isReloadingEnabledChanged();
    if (enabled && !m_libraryPath.isEmpty())
        reloadLibraryFolderAtPath(m_libraryPath);
}

void LibraryContentModel::setIsLibraryModifying(bool modifying)
{
    if (modifying == m_isLibraryModifying)
        return;
    m_isLibraryModifying = modifying;
    emit isLibraryModifyingChanged();
}

void LibraryContentModel::reloadLibraryFolderAtPath(const QString &path)
{
    if (!m_isReloadingEnabled || path.isEmpty())
        return;
    const QString folderPath = normalizedPath(path);
    m_reloadQueue->start([this, folderPath] { runReload(folderPath); });
}

// On the reload queue.
void LibraryContentModel::runReload(const QString &path)
{
    if (m_stopped->load())
        return;
    QPointer<LibraryContentModel> self(this);
    std::shared_ptr<std::atomic<bool>> stopped = m_stopped;
    MainThread::async([self, stopped] {
        if (self && !stopped->load())
            self->setIsLibraryModifying(true);
    });

    // The new subtree is private to this reload until it is merged on the main thread.
    auto *scanned = new LibraryFolderObject(path);
    scanned->populateWithFilesAndFolders();

    // A model that stops while its reload waits drops the reload instead of deadlocking its destructor.
    const bool applied = MainThread::sync([this, path, scanned] { applyReload(path, scanned); }, stopped.get());
    if (!applied)
        delete scanned;
}

// On the main thread; takes `scanned` over.
void LibraryContentModel::applyReload(const QString &path, LibraryFolderObject *scanned)
{
    // A root left over from an earlier library path is replaced, not merged into.
    const bool rootIsCurrent = m_libraryRootFolder && samePath(m_libraryRootFolder->systemPath(), m_libraryPath);
    LibraryFolderObject *existing = nullptr;
    if (m_libraryRootFolder && (rootIsCurrent || !samePath(path, m_libraryPath)))
        existing = findFolderObjectFromNode(m_libraryRootFolder, path);

    LibraryFolderObject *parent = nullptr;
    if (!existing && !samePath(path, m_libraryPath) && m_libraryRootFolder)
        parent = findFolderObjectFromNode(m_libraryRootFolder, QFileInfo(path).path());
    const bool placed = existing || samePath(path, m_libraryPath) || parent;

    // Added and removed files, by path.
    const QList<LibraryFileObject *> newFiles = scanned->recursiveFileObjectsSet();
    QList<LibraryFileObject *> added;
    QList<LibraryFileObject *> removed;
    if (existing) {
        const QList<LibraryFileObject *> oldFiles = existing->recursiveFileObjectsSet();
        QSet<QString> oldKeys;
        oldKeys.reserve(oldFiles.size());
        for (LibraryFileObject *file : oldFiles)
            oldKeys.insert(file->equalityKey());
        QSet<QString> newKeys;
        newKeys.reserve(newFiles.size());
        for (LibraryFileObject *file : newFiles) {
            const QString key = file->equalityKey();
            newKeys.insert(key);
            if (!oldKeys.contains(key))
                added.append(file);
        }
        for (LibraryFileObject *file : oldFiles)
            if (!newKeys.contains(file->equalityKey()))
                removed.append(file);
    } else if (placed) {
        added = newFiles;
    }

    postFileNotifications(LibraryContentModelFileDeletedNotificationString, removed);
    NotificationCenter::defaultCenter().post(LibraryContentModelWillChangeNotificationString, this);

    QList<LibraryFileObject *> goneFiles;
    QList<LibraryFolderObject *> goneFolders;
    if (existing) {
        existing->synchronze(scanned, &goneFiles, &goneFolders);
        delete scanned;   // what is left of it duplicates objects the tree keeps
    } else if (samePath(path, m_libraryPath)) {
        setLibraryRootFolder(scanned);
    } else if (parent) {
        emit parent->childNodesAboutToChange();
        parent->appendChildNode(scanned);
        emit parent->childNodesChanged();
    } else {
        delete scanned;   // no place for it in the tree (no library loaded, or a stale event)
    }

    NotificationCenter::defaultCenter().post(LibraryContentModelDidChangeNotificationString, this);
    postFileNotifications(LibraryContentModelFileAddedNotificationString, added);
    setIsLibraryModifying(false);

    // Removed objects stay valid until every observer has heard of the change.
    qDeleteAll(goneFiles);
    qDeleteAll(goneFolders);
}

void LibraryContentModel::postFileNotifications(const QString &name, const QList<LibraryFileObject *> &files)
{
    // One map for all: once an observer has let go of the last notice, the next one reuses it.
    QVariantMap userInfo;
    for (LibraryFileObject *file : files) {
        userInfo.insert(LibraryContentModelFileKeyString, QVariant::fromValue(file));
        NotificationCenter::defaultCenter().post(name, this, userInfo);
    }
}

static LibraryFolderObject *findNormalizedPath(LibraryFolderObject *node, const QString &path,
                                               Qt::CaseSensitivity sensitivity)
{
    if (node->systemPath().compare(path, sensitivity) == 0)
        return node;
    for (LibraryFolderObject *child : node->childNodes())
        if (LibraryFolderObject *found = findNormalizedPath(child, path, sensitivity))
            return found;
    return nullptr;
}

LibraryFolderObject *LibraryContentModel::findFolderObjectFromNode(LibraryFolderObject *node, const QString &path,
                                                                   Qt::CaseSensitivity sensitivity)
{
    return node ? findNormalizedPath(node, normalizedPath(path), sensitivity) : nullptr;
}

void LibraryContentModel::startPathWatcher()
{
    if (m_libraryPath.isEmpty())
        return;
    if (!m_watcher) {
        m_watcher = new RecursiveFileSystemWatcher(this);
        connect(m_watcher, &RecursiveFileSystemWatcher::folderChanged, this,
                &LibraryContentModel::reloadLibraryFolderAtPath);
    }
    m_watcher->startWatching(m_libraryPath, 1.0);
}

void LibraryContentModel::stopPathWatcher()
{
    if (m_watcher)
        m_watcher->stopWatching();
}

Error LibraryContentModel::createLibraryFolderAtPathIfNeeded(const QString &path)
{
    if (QFileInfo::exists(path))
        return {};
    std::error_code code;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), code);
    if (!code)
        return {};
    const Error error = Error::errorWithOSStatus(code.value());
    // Announced from the event loop, so that a failure while the application is still being
    // wired up (the preference binding sets the path) reaches the window that presents it.
    QMetaObject::invokeMethod(this, [this, error] { emit errorOccurred(error); }, Qt::QueuedConnection);
    return error;
}
