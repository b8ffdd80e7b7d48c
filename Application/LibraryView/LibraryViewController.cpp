/*
 * Builds the library view and runs its folder commands: the constructor wires the outline model,
 * view, rename delegate, next-path label and context menu, then puts back the place read from the
 * state file. Before each library reload and on quit, storeState takes the expanded and selected
 * folder paths and writes them; after the reload libraryDidChange puts them back through
 * restoreState. Renames done here are kept as old/new path pairs, so kept paths follow a folder
 * until the library lists its new name.
 */
#include "LibraryViewController.h"

#include "FileManagerReveal.h"
#include "LibraryOutlineItemDelegate.h"
#include "LibraryOutlineModel.h"
#include "LibraryOutlineView.h"
#include "LibraryViewAlertPresenter.h"

#include <FilePlacement.h>
#include <KorvelleAssert.h>
#include <LibraryContentModel.h>
#include <LibraryFolderObject.h>
#include <Localization.h>
#include <NotificationCenter.h>
#include <PathTokenString.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>
#include <UndecodableFileName.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
Q_LOGGING_CATEGORY(lcLibraryView, "korvelle.libraryview")

// `path` with the folder `from` (or a folder below it) moved to `to`; unchanged otherwise.
QString movedPath(const QString &path, const QString &from, const QString &to)
{
    if (path == from)
        return to;
    // The separator keeps a longer sibling name from matching: with from "/a/Shots", "/a/Shots/x"
    // becomes to + "/x", while "/a/Shots2" stays as it is.
    if (path.startsWith(from + QLatin1Char('/')))
        return to + path.mid(from.size());
    return path;
}

QStringList movedPaths(QStringList paths, const QString &from, const QString &to)
{
    for (QString &path : paths)
        path = movedPath(path, from, to);
    return paths;
}
} // namespace

LibraryViewController::LibraryViewController(LibraryContentModel *libraryContentModel, PreferenceStore &preferences,
                                             QWidget *parent)
    : QWidget(parent)
    , m_library(libraryContentModel)
    , m_preferences(preferences)
{
    // A null library is reported through the parameter assertion, and the widget then owns an
    // empty one, so later code never meets a null m_library.
    if (!m_library) {
        KorvelleAssert::reportParameter("libraryContentModel != nil", Q_FUNC_INFO, __FILE__, __LINE__);
        m_library = new LibraryContentModel(this);   // an empty library keeps the view usable
    }
    setObjectName(QStringLiteral("LibraryView"));

    m_outlineModel = new LibraryOutlineModel(m_library, this);
    m_outlineView = new LibraryOutlineView(this);
    m_delegate = new LibraryOutlineItemDelegate(m_outlineView);
    m_outlineView->setItemDelegate(m_delegate);
    m_outlineView->setModel(m_outlineModel);
    // The title column takes the spare width and the count column only what its numbers need; with
    // the last section stretching, the count column would take it instead.
    m_outlineView->header()->setStretchLastSection(false);
    m_outlineView->header()->setSectionResizeMode(LibraryOutlineModel::TitleColumn, QHeaderView::Stretch);
    m_outlineView->header()->setSectionResizeMode(LibraryOutlineModel::CountColumn, QHeaderView::ResizeToContents);
    // A refused name keeps the editor open for another try and every other result ends editing;
    // after a failure focus goes back to the outline.
    m_delegate->setRenameHandler([this](const QModelIndex &index, const QString &name) {
        const RenameResult result = renameFolder(m_outlineModel->folderForIndex(index), name);
        if (result == RenameResult::Refused)
            return LibraryOutlineItemDelegate::RenameOutcome::KeepEditing;
        if (result == RenameResult::Failed)
            m_outlineView->setFocus();
        return LibraryOutlineItemDelegate::RenameOutcome::EndEditing;
    });

    m_nextImagePathLabel = new QLabel(this);
    m_nextImagePathLabel->setObjectName(QStringLiteral("nextImagePathTextField"));
    m_nextImagePathLabel->setToolTip(LocalizedString("Next image path tooltip"));
    m_nextImagePathLabel->setAlignment(Qt::AlignCenter);
    m_nextImagePathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = m_nextImagePathLabel->font();
    // Qt gives -1 for a font sized in pixels, so only a point-sized font is shrunk, to 90 percent
    // of its size.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.9);
    m_nextImagePathLabel->setFont(small);
    m_nextImagePathLabel->setContentsMargins(4, 2, 4, 4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_outlineView, 1);
    layout->addWidget(m_nextImagePathLabel);

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("libraryContextMenu"));
    m_showInFileManagerAction = m_contextMenu->addAction(LocalizedString("Folder menu show in file manager"), this,
                                                         &LibraryViewController::showInFileManager);
    m_contextMenu->addSeparator();
    m_moveToTrashAction = m_contextMenu->addAction(LocalizedString("Folder menu move to trash"), this,
                                                   &LibraryViewController::moveToTrash);
    m_renameAction = m_contextMenu->addAction(LocalizedString("Folder menu rename"), this,
                                              &LibraryViewController::renameSelectedFolder);
    m_contextMenu->addSeparator();
    m_customizeNamingAction = m_contextMenu->addAction(LocalizedString("Folder menu customize naming"), this,
                                                       &LibraryViewController::customizeNamingRequested);
    connect(m_outlineView, &QWidget::customContextMenuRequested, this, &LibraryViewController::openContextMenuAt);

    // The selection, told once per change.
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LibraryViewController::announceSelection);
    // A reset or removed rows can change the selected folders as well, so these recompute them
    // too.
    connect(m_outlineModel, &QAbstractItemModel::modelReset, this, &LibraryViewController::announceSelection);
    connect(m_outlineModel, &QAbstractItemModel::rowsRemoved, this, &LibraryViewController::announceSelection);

    // The library's reloads: the place is kept before and put back after.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(LibraryContentModelWillChangeNotificationString, m_library,
                       [this](const Notification &) { libraryWillChange(); }, this);
    center.addObserver(LibraryContentModelDidChangeNotificationString, m_library,
                       [this](const Notification &) { libraryDidChange(); }, this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &LibraryViewController::storeState);

    // The next picture's place follows the templates, the counter and the library.
    connect(m_library->fileNameTokenString(), &PathTokenString::tokensChanged, this,
            &LibraryViewController::refreshNextImagePath);
    connect(m_library->folderNameTokenString(), &PathTokenString::tokensChanged, this,
            &LibraryViewController::refreshNextImagePath);
    connect(m_library, &LibraryContentModel::isSequentialCounterChanged, this, &LibraryViewController::refreshNextImagePath);
    connect(m_library, &LibraryContentModel::sequentialCounterValueChanged, this,
            &LibraryViewController::refreshNextImagePath);
    connect(m_library, &LibraryContentModel::libraryPathChanged, this, &LibraryViewController::refreshNextImagePath);
    m_preferences.observe(CounterNumberOfDigitsPreferenceKey, this, [this](const QVariant &) { refreshNextImagePath(); });
    // First from the event loop: the application ties the templates to their preferences
    // after its views are made.
    QMetaObject::invokeMethod(this, &LibraryViewController::refreshNextImagePath, Qt::QueuedConnection);

    // The kept state is read even for an empty library, so the first reload that lists folders can
    // put it back; it is applied now only when something is listed.
    m_stateFilePath = LibraryViewState::defaultFilePath();
    m_keptState = LibraryViewState::read(m_stateFilePath);
    if (!m_library->isLibraryEmpty())
        restoreState(m_keptState);
}

LibraryViewController::~LibraryViewController()
{
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
}

void LibraryViewController::setAlertPresenter(LibraryViewAlertPresenter *presenter)
{
    m_alerts = presenter;
}

// Returns the injected presenter when set, otherwise a default made on first use, which is why
// this const method casts away constness. The injected one is not owned.
LibraryViewAlertPresenter *LibraryViewController::alerts() const
{
    if (m_alerts)
        return m_alerts;
    if (!m_defaultAlerts)
        const_cast<LibraryViewController *>(this)->m_defaultAlerts = std::make_unique<LibraryViewAlertPresenter>();
    return m_defaultAlerts.get();
}

// Selection and expansion.

QList<LibraryFolderObject *> LibraryViewController::selectedFolders() const
{
    QList<LibraryFolderObject *> folders;
    const QItemSelectionModel *selection = m_outlineView->selectionModel();
    // Every row is walked and tested, so the result follows outline order, not the order in which
    // the rows were selected.
    for (const QModelIndex &index : m_outlineModel->indexesInRowOrder())
        if (selection->isSelected(index))
            folders.append(m_outlineModel->folderForIndex(index));
    return folders;
}

void LibraryViewController::announceSelection()
{
    const QList<LibraryFolderObject *> folders = selectedFolders();
    if (folders == m_announcedSelection)
        return;
    m_announcedSelection = folders;
    emit selectedFoldersChanged(folders);
}

void LibraryViewController::expandRowOfFolder(LibraryFolderObject *folder)
{
    if (!folder) {
        m_outlineView->expand(m_outlineModel->index(0, LibraryOutlineModel::TitleColumn));
        return;
    }
    // The listed folder with this path (a kept folder stands alone, without its parents).
    LibraryFolderObject *listed = m_outlineModel->indexForFolder(folder).isValid()
                                      ? folder
                                      : m_outlineModel->folderWithPath(folder->systemPath());
    QList<QModelIndex> chain;
    // Prepending while walking up the parents puts the topmost folder first, so for lib/a/b the
    // rows lib, a and b are expanded in that order.
    for (LibraryFolderObject *node = listed; node; node = node->parentNode())
        chain.prepend(m_outlineModel->indexForFolder(node));
    for (const QModelIndex &index : std::as_const(chain))
        m_outlineView->expand(index);
}

void LibraryViewController::expandPath(const QString &path)
{
    if (LibraryFolderObject *folder = m_outlineModel->folderWithPath(path))
        expandRowOfFolder(folder);
}

void LibraryViewController::setSelectedFolders(const QList<LibraryFolderObject *> &folders)
{
    QStringList paths;
    for (const LibraryFolderObject *folder : folders)
        if (folder)
            paths.append(folder->systemPath());
    selectPaths(paths);
}

void LibraryViewController::selectPaths(const QStringList &paths)
{
    // Exact paths: on Linux "Shots" and "shots" are two folders.
    const QSet<QString> wanted(paths.cbegin(), paths.cend());
    QItemSelection selection;
    QModelIndex last;
    for (const QModelIndex &index : m_outlineModel->indexesInRowOrder()) {
        // Rows the model marks not selectable, such as the root's group row, stay unselected even
        // when their path is asked for.
        if (!(m_outlineModel->flags(index) & Qt::ItemIsSelectable))
            continue;
        if (!wanted.contains(index.data(LibraryOutlineModel::SystemPathRole).toString()))
            continue;
        selection.select(index, index.siblingAtColumn(LibraryOutlineModel::CountColumn));
        last = index;
    }
    QItemSelectionModel *model = m_outlineView->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (last.isValid())
        model->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
}

void LibraryViewController::scrollToLastSelectedFolder()
{
    const QList<LibraryFolderObject *> folders = selectedFolders();
    // With nothing selected nothing scrolls; otherwise the last selected folder in row order is
    // brought into view.
    if (!folders.isEmpty())
        m_outlineView->scrollTo(m_outlineModel->indexForFolder(folders.last()));
}

void LibraryViewController::showLibraryFilePath(const QString &filePath)
{
    // The folder is the directory of the cleaned path: "/lib/a//b/../c.jpg" cleans to
    // "/lib/a/c.jpg" and gives "/lib/a".
    const QString folderPath = QFileInfo(QDir::cleanPath(filePath)).path();
    LibraryFolderObject *folder = m_outlineModel->folderWithPath(folderPath);
    if (!folder) {
        qCDebug(lcLibraryView) << "The library lists no folder" << folderPath << "to show";
        return;
    }
    expandRowOfFolder(folder);
    setSelectedFolders({folder});
    scrollToLastSelectedFolder();
}

// The place kept across reloads.

LibraryViewState LibraryViewController::currentState() const
{
    LibraryViewState state;
    // Only expanded rows are descended into, so a row under a collapsed parent is neither visited
    // nor recorded, even if the view marks it expanded.
    const auto expanded = [this](const QModelIndex &index) { return m_outlineView->isExpanded(index); };
    for (const QModelIndex &index : m_outlineModel->indexesInRowOrder(expanded))
        if (m_outlineView->isExpanded(index))
            state.expandedFolderPaths.append(index.data(LibraryOutlineModel::SystemPathRole).toString());
    for (const LibraryFolderObject *folder : selectedFolders())
        state.selectedFolderPaths.append(folder->systemPath());
    return state;
}

void LibraryViewController::restoreState(const LibraryViewState &state)
{
    expandRowOfFolder(nullptr);   // the root's row shows the library
    for (const QString &path : state.expandedFolderPaths)
        expandPath(path);
    selectPaths(state.selectedFolderPaths);
    scrollToLastSelectedFolder();
}

void LibraryViewController::storeState()
{
    // With an empty library the place last kept stays, rather than an empty one replacing it.
    if (!m_library->isLibraryEmpty())
        m_keptState = currentState();
    // Folders renamed here come back under their new names.
    for (const auto &[from, to] : std::as_const(m_renamedFolders)) {
        // Pairs are applied in rename order, so a folder renamed from a to b and then from b to c
        // ends up as c.
        m_keptState.selectedFolderPaths = movedPaths(m_keptState.selectedFolderPaths, from, to);
        m_keptState.expandedFolderPaths = movedPaths(m_keptState.expandedFolderPaths, from, to);
    }
    // The write is skipped when it matches the last successful write; until one succeeds every
    // call tries to write.
    if (m_hasWrittenState && m_keptState == m_writtenState)
        return;
    QString reason;
    if (m_keptState.write(m_stateFilePath, &reason)) {
        m_writtenState = m_keptState;
        m_hasWrittenState = true;
        return;
    }
    const QString text = LocalizedString("Library view state not saved").arg(
        m_stateFilePath.isEmpty() ? LibraryViewState::fileName() : m_stateFilePath, reason);
    qCWarning(lcLibraryView).noquote() << text;
    if (!m_reportedStateFailure) {   // once a run: the state is written at every reload
        m_reportedStateFailure = true;
        alerts()->showErrorDialog(this, Error(KorvelleErrorDomainName, 0, text));
    }
}

void LibraryViewController::libraryWillChange()
{
    // Nothing is stored while the library is empty, so the kept place survives a reload from an
    // empty library.
    if (m_library->isLibraryEmpty())
        return;
    storeState();
}

void LibraryViewController::libraryDidChange()
{
    // The place is put back first; then pairs whose new path the library now lists are dropped,
    // and those not yet listed stay for the next storeState.
    restoreState(m_keptState);
    m_renamedFolders.removeIf([this](const QPair<QString, QString> &rename) {
        return m_outlineModel->folderWithPath(rename.second) != nullptr;
    });
    m_outlineView->viewport()->update();
    refreshNextImagePath();
}

// The next picture's place.

void LibraryViewController::refreshNextImagePath()
{
    // The library path comes without an extension, so a placeholder is added; only the last two
    // parts are shown: "/lib/Folder_A/IMG_5" gives "Folder_A/IMG_5.EXT", and fewer than two parts
    // give empty text.
    const QString path = m_library->generateNextImagePathWithoutExtension() + QStringLiteral(".EXT");
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString text = parts.size() < 2 ? QString() : parts.at(parts.size() - 2) + QLatin1Char('/') + parts.last();
    m_nextImagePathLabel->setText(text);
    if (text == m_nextImagePath)
        return;
    m_nextImagePath = text;
    emit nextImagePathChanged(text);
}

// The context menu.

void LibraryViewController::openContextMenuAt(const QPoint &position)
{
    // A click in any column is moved to the title column that the commands use; a click below the
    // rows gives an invalid index.
    const QModelIndex index = m_outlineView->indexAt(position).siblingAtColumn(LibraryOutlineModel::TitleColumn);
    // Kept as a persistent index, so it follows row moves while the menu is open and turns invalid
    // if its row is removed.
    m_clickedIndex = index;
    QItemSelectionModel *selection = m_outlineView->selectionModel();
    // A click on an unselected, selectable row makes it the only selection; a click inside the
    // selection keeps it, so the commands act on all of it.
    if (index.isValid() && !selection->isSelected(index) && (m_outlineModel->flags(index) & Qt::ItemIsSelectable))
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    updateMenuItems();
    m_contextMenu->popup(m_outlineView->viewport()->mapToGlobal(position));
}

void LibraryViewController::updateMenuItems()
{
    const bool onRow = m_clickedIndex.isValid();
    const bool clickedIsSelected = onRow && m_outlineView->selectionModel()->isSelected(m_clickedIndex);
    const bool severalSelected = selectedFolders().size() > 1;
    const LibraryFolderObject *clicked = m_outlineModel->folderForIndex(m_clickedIndex);
    // Show in file manager acts on one row, so it is off when the clicked row belongs to a
    // selection of several; trash and rename need a folder with a parent.
    const bool onFolder = clicked && clicked->parentNode();   // not the root
    m_showInFileManagerAction->setEnabled(onRow && !(clickedIsSelected && severalSelected));
    m_moveToTrashAction->setEnabled(onFolder);
    m_renameAction->setEnabled(onFolder);
}

void LibraryViewController::showInFileManager()
{
    const LibraryFolderObject *folder = m_outlineModel->folderForIndex(m_clickedIndex);
    if (!folder)
        return;
    const QString path = folder->systemPath();
    // A path with the character that stands for unreadable bytes is refused before the file
    // manager is asked.
    if (UndecodableFileName::isUndecodable(path)) {
        alerts()->showErrorDialog(this, UndecodableFileName::refusal(path));
        return;
    }
    FileManagerReveal::reveal(path, this, [this, path](bool shown) {
        if (!shown)
            alerts()->showErrorDialog(this, Error(KorvelleErrorDomainName, 0, LocalizedString("Folder reveal failed").arg(path)));
    });
}

void LibraryViewController::moveToTrash()
{
    QStringList trashed;
    // Row order puts parents before their children, which lets the check below skip a child whose
    // parent has just gone: once /lib/a is trashed, /lib/a/b is skipped.
    for (const LibraryFolderObject *folder : selectedFolders()) {
        if (!folder->parentNode())
            continue;   // the library itself never goes
        const QString path = folder->systemPath();
        if (std::any_of(trashed.cbegin(), trashed.cend(),
                        [&path](const QString &gone) { return path.startsWith(gone + QLatin1Char('/')); }))
            continue;   // went with the folder above it
        if (UndecodableFileName::isUndecodable(path)) {
            alerts()->showErrorDialog(this, UndecodableFileName::refusal(path));
            continue;
        }
        QFile file(path);
        if (!file.moveToTrash()) {
            const QString text = LocalizedString("Folder trash failed").arg(folder->title(), file.errorString());
            qCWarning(lcLibraryView).noquote() << text;
            alerts()->showErrorDialog(this, Error(KorvelleErrorDomainName, 0, text));
            continue;
        }
        qCInfo(lcLibraryView).noquote() << "Moved" << path << "to the trash";
        trashed.append(path);
        m_library->reloadLibraryFolderAtPath(QFileInfo(path).path());
    }
}

void LibraryViewController::renameSelectedFolder()
{
    // With no clicked row the last selected folder in row order is renamed instead.
    QModelIndex index = m_clickedIndex;
    if (!index.isValid()) {
        const QList<LibraryFolderObject *> folders = selectedFolders();
        if (folders.isEmpty())
            return;
        index = m_outlineModel->indexForFolder(folders.last());
    }
    // Rows the model marks not editable, such as the root, are left alone.
    if (!(m_outlineModel->flags(index) & Qt::ItemIsEditable))
        return;
    m_outlineView->setCurrentIndex(index);
    m_outlineView->edit(index);
}

// Renaming.

QString LibraryViewController::refusalForFolderName(const QString &name)
{
    // The checks run in order and the first that fails gives the message, so ".." gets the dot
    // message rather than the hidden one, and "   " counts as empty.
    if (name.trimmed().isEmpty())
        return LocalizedString("Folder name empty");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return LocalizedString("Folder name dot").arg(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return LocalizedString("Folder name separator");
    if (name.startsWith(QLatin1Char('.')))
        return LocalizedString("Folder name hidden");
    // The character that stands for unreadable bytes: the library would not act on the folder.
    if (UndecodableFileName::isUndecodable(name))
        return LocalizedString("Folder name replacement character");
    return {};
}

LibraryViewController::RenameResult LibraryViewController::renameFolder(LibraryFolderObject *folder, const QString &name)
{
    KORVELLE_PARAMETER_ASSERT(folder, RenameResult::Refused);
    if (!folder->parentNode())
        return RenameResult::Refused;   // the library itself is renamed in the preferences
    // An untouched name returns before any check, so ending an edit without changes never alerts.
    if (name == folder->title())
        return RenameResult::Unchanged;
    // A folder whose own path is unreadable cannot be moved; this counts as a failure, not a
    // refusal, so editing ends.
    if (UndecodableFileName::isUndecodable(folder->systemPath())) {
        alerts()->showErrorDialog(this, UndecodableFileName::refusal(folder->systemPath()));
        return RenameResult::Failed;
    }
    if (const QString refusal = refusalForFolderName(name); !refusal.isEmpty()) {
        alerts()->showAlert(this, refusal);
        return RenameResult::Refused;
    }
    const QString oldPath = QDir::cleanPath(folder->systemPath());
    const QString parentPath = QFileInfo(oldPath).path();
    // Both paths are cleaned and share the parent: "/lib/a/old" renamed "new" gives "/lib/a/new".
    const QString newPath = QDir::cleanPath(parentPath + QLatin1Char('/') + name);
    // The limit applies to the name's encoded bytes in the parent's file system, not to its
    // characters: 100 characters of 3 bytes each count as 300.
    if (QFile::encodeName(name).size() > FilePlacement::nameLimit(parentPath)) {
        alerts()->showAlert(this, LocalizedString("Folder name too long"));
        return RenameResult::Refused;
    }
    // Shared by the existence check and the EEXIST and ENOTEMPTY answers, so both report a taken
    // name alike.
    const auto taken = [this, &name] {
        alerts()->showAlert(this, LocalizedString("Folder already exists").arg(QFileInfo(name).fileName()));
        return RenameResult::Refused;
    };
    const QFileInfo target(newPath);
    // isSymLink also catches a link whose target is missing, which exists() reports as absent.
    if (target.exists() || target.isSymLink())
        return taken();

    const QByteArray from = QFile::encodeName(oldPath);
    const QByteArray to = QFile::encodeName(newPath);
    int error = FilePlacement::renameWithoutReplacing(from, to);
    if (error == EPERM && QFileInfo(oldPath).isDir()) {
        // A file system without a rename that never replaces: the check above has to do.
        error = std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    }
    if (error == EEXIST || error == ENOTEMPTY)
        return taken();
    if (error != 0) {
        const QString text = LocalizedString("Folder rename failed").arg(folder->title(), name,
                                                                        QString::fromLocal8Bit(std::strerror(error)));
        qCWarning(lcLibraryView).noquote() << text;
        alerts()->showErrorDialog(this, Error(OSStatusErrorDomainName, error, text));
        return RenameResult::Failed;
    }
    qCInfo(lcLibraryView).noquote() << "Renamed" << oldPath << "to" << newPath;
    // The renamed folder keeps its place in the outline once the library lists it.
    m_renamedFolders.append({oldPath, newPath});
    m_library->reloadLibraryFolderAtPath(parentPath);
    return RenameResult::Renamed;
}
