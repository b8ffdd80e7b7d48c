/*
 * Lists the files of the watched library folders as one flat model, sorted by file name, with a
 * path-to-row index and the grid's selection model. Rows are rebuilt in three ways: setFolders,
 * refreshKeepingSelection (a folder's files changed) and folderDestroyed. Each sets m_rearranging
 * for its duration, rebuilds the rows, restores a selection by path and then emits contentChanged.
 * Selections are remembered per content key in a dictionary, which readStateFile loads and
 * writeStateFile saves as a magic number, a version and a variant map.
 */
#include "ImagesArrayController.h"

#include <LibraryFileObject.h>
#include <LibraryFolderObject.h>
#include <Localization.h>

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>

namespace {

constexpr quint32 StateFileMagic = 0x4b424953;   // "KBIS"
constexpr quint32 StateFileVersion = 1;
const QString SelectionDictionaryKey = QStringLiteral("selectionDictionary");

// Returns everything before the last slash, so "/a/b/c.jpg" gives "/a/b". A path without a slash
// gives an empty folder.
QString parentFolderPath(const QString &filePath)
{
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : filePath.left(slash);
}

} // namespace

ImagesArrayController::ImagesArrayController(QObject *parent)
    : QAbstractListModel(parent)
    , m_selectionModel(new QItemSelectionModel(this, this))
{
}

ImagesArrayController::~ImagesArrayController()
{
    for (const QPointer<LibraryFolderObject> &folder : std::as_const(m_folders))
        if (folder)
            watchFolder(folder, false);
}

// Disconnecting with null signal and slot removes both connections made below at once.
void ImagesArrayController::watchFolder(LibraryFolderObject *folder, bool watch)
{
    if (!watch) {
        disconnect(folder, nullptr, this, nullptr);
        return;
    }
    connect(folder, &LibraryFolderObject::fileObjectsChanged, this, &ImagesArrayController::refreshKeepingSelection);
    connect(folder, &QObject::destroyed, this, &ImagesArrayController::folderDestroyed);
}

QList<LibraryFolderObject *> ImagesArrayController::folders() const
{
    QList<LibraryFolderObject *> result;
    for (const QPointer<LibraryFolderObject> &folder : m_folders)
        if (folder)
            result.append(folder);
    return result;
}

void ImagesArrayController::setFolders(const QList<LibraryFolderObject *> &folders)
{
    // Only live folders are compared, in order. A list in another order, or one holding nulls or
    // duplicates, counts as different and leads to a rebuild.
    if (folders == this->folders())
        return;   // the same folders: their changes are followed already
    // Restores the previous value of m_rearranging when the method returns, including on the early
    // return above.
    const QScopedValueRollback rearranging(m_rearranging, true);
    // This must come before the rows change, because the key and the selected paths are read from
    // the old rows.
    if (!m_rows.isEmpty())
        storeCurrentSelection();
    for (const QPointer<LibraryFolderObject> &folder : std::as_const(m_folders))
        if (folder)
            watchFolder(folder, false);
    m_folders.clear();
    for (LibraryFolderObject *folder : folders) {
        // Skipping nulls and duplicates keeps each folder connected once and its files listed
        // once.
        if (!folder || m_folders.contains(folder))
            continue;
        m_folders.append(folder);
        watchFolder(folder, true);
    }
    rebuildRows();
    if (!m_rows.isEmpty())
        setSelectedFilePaths(m_selectedImagesDictionary.value(contentKey()));
    emit contentChanged();
}

// Path, title and kind are copied into each row so they stay readable after the folder and its
// files are destroyed.
void ImagesArrayController::rebuildRows()
{
    beginResetModel();
    m_rows.clear();
    m_rowOfPath.clear();
    for (const QPointer<LibraryFolderObject> &folder : std::as_const(m_folders)) {
        if (!folder)
            continue;
        for (LibraryFileObject *file : folder->fileObjects()) {
            const LibraryFileObject::Kind kind = file->kind();
            m_rows.append({file, folder.data(), file->systemPath(), file->imageTitle(),
                           kind == LibraryFileObject::Kind::Image, kind == LibraryFileObject::Kind::Movie});
        }
    }
    // Rows are ordered by the name after the last slash, with ties broken by full path. For
    // example, "/x/b.jpg" comes before "/a/c.jpg" (b < c), and "/a/a.jpg" comes before "/x/a.jpg".
    // The comparison is case-sensitive.
    std::sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        const QStringView nameA = QStringView(a.path).mid(a.path.lastIndexOf(QLatin1Char('/')) + 1);
        const QStringView nameB = QStringView(b.path).mid(b.path.lastIndexOf(QLatin1Char('/')) + 1);
        const int byName = nameA.compare(nameB);
        return byName != 0 ? byName < 0 : a.path < b.path;
    });
    // If two rows share a path, the later insert wins and that path maps to the higher row.
    m_rowOfPath.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        m_rowOfPath.insert(m_rows.at(row).path, row);
    endResetModel();
}

void ImagesArrayController::refreshKeepingSelection()
{
    const QScopedValueRollback rearranging(m_rearranging, true);
    // The selection is captured by path because row numbers change in the rebuild.
    const QStringList selected = selectedFilePaths();
    const int current = m_selectionModel->currentIndex().row();
    const QString currentPath = current >= 0 ? filePathAt(current) : QString();
    rebuildRows();
    QStringList keep = selected;
    // The current path moves to the end so that setSelectedFilePaths makes it current again. For
    // example, with a and b selected and a current, keep becomes [b, a]. A current file that is
    // not selected is not added.
    if (keep.removeAll(currentPath) > 0)
        keep.append(currentPath);   // stays the current file
    setSelectedFilePaths(keep);
    emit contentChanged();
}

// This runs from QObject::destroyed, so the folder is only an address by now and its QPointer
// already reads null.
void ImagesArrayController::folderDestroyed(QObject *folder)
{
    const QScopedValueRollback rearranging(m_rearranging, true);
    // The folder's files are gone with it: only the paths kept in the rows may be read.
    if (!m_rows.isEmpty())
        storeCurrentSelection();
    // Drops every null pointer: the destroyed folder and any other folder already gone.
    m_folders.removeIf([](const QPointer<LibraryFolderObject> &f) { return f.isNull(); });
    QStringList keep;
    // Rows are matched to the dying folder by the address stored in Row::folder, never through the
    // folder itself.
    for (const QModelIndex &index : m_selectionModel->selectedRows())
        if (m_rows.at(index.row()).folder != folder)
            keep.append(m_rows.at(index.row()).path);
    rebuildRows();
    setSelectedFilePaths(keep);
    emit contentChanged();
}

int ImagesArrayController::rowCount(const QModelIndex &parent) const
{
    // A flat list, so no index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ImagesArrayController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // The tile shows the title and the tooltip shows the full path.
    case Qt::ToolTipRole: return role == Qt::DisplayRole ? row.title : row.path;
    case FilePathRole: return row.path;
    case FileObjectRole: return QVariant::fromValue(row.file);
    case IsImageRole: return row.isImage;
    case IsMovieRole: return row.isMovie;
    // Movies get the movie text and other non-images get nothing. Images with the suffix jpg or
    // jpeg in any case ("IMG.JPG") get JPEG; every other image suffix gets RAW.
    case KindRole: {
        if (row.isMovie)
            return LocalizedString("Browser Kind Movie");
        if (!row.isImage)
            return {};
        const QString extension = QFileInfo(row.path).suffix();
        const bool jpeg = extension.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
                          || extension.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
        return jpeg ? LocalizedString("Browser Kind JPEG") : LocalizedString("Browser Kind RAW");
    }
    default: return {};
    }
}

// Rows out of range, such as -1 from an invalid current index, give null here and an empty path
// below.
LibraryFileObject *ImagesArrayController::fileAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).file : nullptr;
}

QString ImagesArrayController::filePathAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).path : QString();
}

int ImagesArrayController::rowOfFilePath(const QString &path) const
{
    return m_rowOfPath.value(path, -1);
}

QList<LibraryFileObject *> ImagesArrayController::arrangedObjects() const
{
    QList<LibraryFileObject *> files;
    files.reserve(m_rows.size());
    for (const Row &row : m_rows)
        files.append(row.file);
    return files;
}

// The list has one column, so each selected row yields one index. The rows are sorted ascending.
static QList<int> sortedSelectedRows(const QItemSelectionModel *selection)
{
    QList<int> rows;
    for (const QModelIndex &index : selection->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Row order, the file chosen last moved to the end.
static QList<int> selectedRowsChosenLast(const QItemSelectionModel *selection, int lastSelectedRow)
{
    QList<int> rows = sortedSelectedRows(selection);
    // Moves the row only when it is actually selected. For example, rows [2, 5, 7] with 5 chosen
    // last give [2, 7, 5]. A value of -1 leaves the order unchanged.
    if (rows.removeOne(lastSelectedRow))
        rows.append(lastSelectedRow);
    return rows;
}

QList<LibraryFileObject *> ImagesArrayController::selectedObjects() const
{
    QList<LibraryFileObject *> files;
    for (int row : selectedRowsChosenLast(m_selectionModel, lastSelectedRow()))
        files.append(m_rows.at(row).file);
    return files;
}

QStringList ImagesArrayController::selectedFilePaths() const
{
    QStringList paths;
    for (int row : selectedRowsChosenLast(m_selectionModel, lastSelectedRow()))
        paths.append(m_rows.at(row).path);
    return paths;
}

// Falls back to the highest selected row when the current index is invalid or unselected, and to
// -1 when nothing is selected.
int ImagesArrayController::lastSelectedRow() const
{
    const QModelIndex current = m_selectionModel->currentIndex();
    if (current.isValid() && m_selectionModel->isSelected(current))
        return current.row();
    const QList<int> rows = sortedSelectedRows(m_selectionModel);
    return rows.isEmpty() ? -1 : rows.last();
}

void ImagesArrayController::setSelectedFilePaths(const QStringList &paths)
{
    QItemSelection selection;
    int last = -1;
    // Paths not listed are skipped. An empty or wholly unknown list clears both the selection and
    // the current file.
    for (const QString &path : paths) {
        const int row = rowOfFilePath(path);
        if (row < 0)
            continue;
        selection.select(index(row), index(row));
        last = row;
    }
    // The selection first: a current file set before it would be seen, for a moment, as a
    // current file outside an emptied selection, that is no picture at all.
    m_selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current index without touching the selection just made.
    m_selectionModel->setCurrentIndex(last >= 0 ? index(last) : QModelIndex(), QItemSelectionModel::NoUpdate);
}

// Duplicate folders are dropped, then the rest are sorted and joined with no separator. For
// example, "/b/x.jpg", "/a/y.jpg" and "/a/z.jpg" give "/a/b".
QString ImagesArrayController::contentKeyForFilePaths(const QStringList &filePaths)
{
    QStringList folders;
    QSet<QString> seen;
    for (const QString &path : filePaths) {
        const QString folder = parentFolderPath(path);
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders.append(folder);
        }
    }
    std::sort(folders.begin(), folders.end());
    return folders.join(QString());
}

QString ImagesArrayController::contentKey() const
{
    QStringList paths;
    paths.reserve(m_rows.size());
    for (const Row &row : m_rows)
        paths.append(row.path);
    return contentKeyForFilePaths(paths);
}

void ImagesArrayController::storeCurrentSelection()
{
    // With no rows nothing is stored, so an empty view never overwrites a remembered selection.
    if (m_rows.isEmpty())
        return;
    m_selectedImagesDictionary.insert(contentKey(), selectedFilePaths());
}

void ImagesArrayController::readStateFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return;
    QHash<QString, QStringList> dictionary;
    // The dictionary is replaced only if the whole stream parses: status Ok, matching magic and
    // version, a map under the key, every value a string list, and nothing left over. A missing
    // file returns above and keeps the current dictionary.
    bool readable = file.open(QIODevice::ReadOnly);
    if (readable) {
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_6_0);
        quint32 magic = 0;
        quint32 version = 0;
        QVariantMap archive;
        in >> magic >> version >> archive;
        readable = in.status() == QDataStream::Ok && magic == StateFileMagic && version == StateFileVersion
                   && archive.value(SelectionDictionaryKey).typeId() == QMetaType::QVariantMap && in.atEnd();
        if (readable) {
            const QVariantMap stored = archive.value(SelectionDictionaryKey).toMap();
            // Stops at the first value that is not a string list. The partial dictionary is then
            // discarded.
            for (auto it = stored.cbegin(); it != stored.cend() && readable; ++it) {
                readable = it.value().typeId() == QMetaType::QStringList;
                dictionary.insert(it.key(), it.value().toStringList());
            }
        }
        file.close();
    }
    if (readable) {
        m_selectedImagesDictionary = dictionary;
        return;
    }
    // Kept aside, not overwritten unread at the next quit.
    const QString aside = path + QStringLiteral(".corrupt");
    // An earlier aside file is removed first because QFile::rename does not overwrite an existing
    // file. If the rename still fails, the log line names no aside file.
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    qWarning().noquote() << QStringLiteral("The browser's state file %1 is damaged; no file selection is restored.%2")
                                .arg(path, moved ? QStringLiteral(" The damaged file was kept as %1.").arg(aside)
                                                 : QString());
}

Error ImagesArrayController::writeStateFile(const QString &path)
{
    // Stores the selection under the current key first, so the selection shown at the moment of
    // writing is included.
    storeCurrentSelection();
    QVariantMap stored;
    for (auto it = m_selectedImagesDictionary.cbegin(); it != m_selectedImagesDictionary.cend(); ++it)
        stored.insert(it.key(), it.value());
    // QSaveFile writes to a temporary file and replaces the old one only on commit. A failed write
    // leaves the previous state file intact.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QDataStream out(&file);
        out.setVersion(QDataStream::Qt_6_0);
        out << StateFileMagic << StateFileVersion << QVariantMap{{SelectionDictionaryKey, stored}};
        if (out.status() == QDataStream::Ok && file.commit())
            return {};
    }
    // The error carries the file's error code and its message along with the path.
    return Error(OSStatusErrorDomainName, file.error(),
                 LocalizedString("Browser State Not Saved Error").arg(path, file.errorString()));
}
