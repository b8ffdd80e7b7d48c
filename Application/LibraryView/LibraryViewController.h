#pragma once

#include "LibraryViewState.h"

#include <QList>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <memory>

class LibraryContentModel;
class LibraryFolderObject;
class LibraryOutlineItemDelegate;
class LibraryOutlineModel;
class LibraryOutlineView;
class LibraryViewAlertPresenter;
class PreferenceStore;
class QAction;
class QLabel;
class QMenu;

// The library view: the outline of the library's folders with a count of pictures per folder,
// the place the next picture will get, and the folder operations (show in the file manager,
// move to the trash, rename in place). Keeps the expanded and selected folders across
// reloads of the library and between runs, in "LibraryViewState.korvelledata" in the support
// folder. Lives on the main thread.
class LibraryViewController : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString nextImagePath READ nextImagePath NOTIFY nextImagePathChanged)
public:
    enum class RenameResult { Renamed, Unchanged, Refused, Failed };

    LibraryViewController(LibraryContentModel *libraryContentModel, PreferenceStore &preferences,
                          QWidget *parent = nullptr);
    ~LibraryViewController() override;

    LibraryOutlineView *libraryOutlineView() const { return m_outlineView; }
    LibraryOutlineModel *outlineModel() const { return m_outlineModel; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QAction *showInFileManagerAction() const { return m_showInFileManagerAction; }
    QAction *moveToTrashAction() const { return m_moveToTrashAction; }
    QAction *renameAction() const { return m_renameAction; }
    // Opens the naming settings (the preferences' Files and Folders page).
    QAction *customizeNamingAction() const { return m_customizeNamingAction; }
    QLabel *nextImagePathLabel() const { return m_nextImagePathLabel; }

    // Where alerts and errors go (not owned; the default shows message boxes).
    void setAlertPresenter(LibraryViewAlertPresenter *presenter);

    // The folder and file name the next picture will get, like "Folder_2014-03-07/IMG_00005.EXT";
    // empty when the next path has fewer than two parts.
    QString nextImagePath() const { return m_nextImagePath; }

    // The selected folders in row order.
    QList<LibraryFolderObject *> selectedFolders() const;
    // Expands the folder's row and every row above it; with no folder, the root's row.
    void expandRowOfFolder(LibraryFolderObject *folder);
    // Selects exactly the rows of the listed folders with the same paths (compared exactly).
    void setSelectedFolders(const QList<LibraryFolderObject *> &folders);
    void scrollToLastSelectedFolder();

    // The place kept across reloads: what is shown now, and putting a kept place back.
    LibraryViewState currentState() const;
    void restoreState(const LibraryViewState &state);
    // Writes the current place to the state file (when the library lists something).
    void storeState();

    // Context-menu commands, acting on the row the menu was opened for and the selection.
    void showInFileManager();
    void moveToTrash();
    void renameSelectedFolder();

    // Renames the folder to `name` in its parent folder. Refused names and a name that is
    // taken are told in an alert; a failed move in an error dialog.
    RenameResult renameFolder(LibraryFolderObject *folder, const QString &name);
    // Why `name` cannot name a folder (empty when it can).
    static QString refusalForFolderName(const QString &name);

    // Opens the context menu as a secondary click at `position` (viewport coordinates) does.
    void openContextMenuAt(const QPoint &position);

public slots:
    // Expands and selects the folder that holds the file, and scrolls it into view.
    void showLibraryFilePath(const QString &filePath);

signals:
    void selectedFoldersChanged(const QList<LibraryFolderObject *> &folders);
    void nextImagePathChanged(const QString &nextImagePath);
    // The user asked to change how folders and files are named.
    void customizeNamingRequested();

private:
    void libraryWillChange();
    void libraryDidChange();
    void refreshNextImagePath();
    void announceSelection();
    void updateMenuItems();
    void expandPath(const QString &path);
    void selectPaths(const QStringList &paths);
    LibraryViewAlertPresenter *alerts() const;

    LibraryContentModel *m_library;
    PreferenceStore &m_preferences;
    LibraryOutlineModel *m_outlineModel;
    LibraryOutlineView *m_outlineView;
    LibraryOutlineItemDelegate *m_delegate;
    QLabel *m_nextImagePathLabel;
    QMenu *m_contextMenu;
    QAction *m_showInFileManagerAction;
    QAction *m_moveToTrashAction;
    QAction *m_renameAction;
    QAction *m_customizeNamingAction = nullptr;
    QPersistentModelIndex m_clickedIndex;
    std::unique_ptr<LibraryViewAlertPresenter> m_defaultAlerts;
    LibraryViewAlertPresenter *m_alerts = nullptr;
    QString m_nextImagePath;
    QString m_stateFilePath;
    LibraryViewState m_keptState;
    LibraryViewState m_writtenState;
    bool m_hasWrittenState = false;
    bool m_reportedStateFailure = false;
    QList<LibraryFolderObject *> m_announcedSelection;
    QList<QPair<QString, QString>> m_renamedFolders;   // from, to: until the library lists the new name
};
