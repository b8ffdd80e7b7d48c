#pragma once

#include <Error.h>

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class LibraryFileObject;
class LibraryFolderObject;
class QItemSelectionModel;

// The files the browser shows: those of the shown folders (each folder's own files, not its
// subfolders'), in one list ordered by file name, following the library as files come and go.
// It owns the grid's selection and remembers, per content, which files were selected when that
// content was last shown; the memory is kept in a state file between runs. Main thread only.
class ImagesArrayController : public QAbstractListModel
{
    Q_OBJECT
public:
    // KindRole: the short text of the file's kind for its tile ("RAW", "JPEG", "Movie").
    enum Role { FilePathRole = Qt::UserRole + 1, FileObjectRole, IsImageRole, IsMovieRole, KindRole };

    explicit ImagesArrayController(QObject *parent = nullptr);
    ~ImagesArrayController() override;

    // Stores the current selection under the current content's key, shows the folders' files,
    // and selects what is remembered for the new content.
    void setFolders(const QList<LibraryFolderObject *> &folders);
    QList<LibraryFolderObject *> folders() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QItemSelectionModel *selectionModel() const { return m_selectionModel; }

    LibraryFileObject *fileAt(int row) const;
    QString filePathAt(int row) const;
    // The row of the file with exactly this path, or -1.
    int rowOfFilePath(const QString &path) const;
    QList<LibraryFileObject *> arrangedObjects() const;
    // In row order, except that the file chosen last (see lastSelectedRow) comes last.
    QList<LibraryFileObject *> selectedObjects() const;
    QStringList selectedFilePaths() const;
    // The file chosen last: the current one when it is selected, else the last selected in row order.
    int lastSelectedRow() const;
    // Selects exactly the files with these paths (paths compared exactly); the last one found
    // becomes the current file.
    void setSelectedFilePaths(const QStringList &paths);
    // True while the rows follow the folders (new folders, files added or gone): selection
    // changes seen meanwhile are the controller's, not the user's.
    bool isRearranging() const { return m_rearranging; }

    // Key of a content: the distinct folders of its files, in path order, concatenated.
    static QString contentKeyForFilePaths(const QStringList &filePaths);
    QString contentKey() const;
    // Content key -> paths selected when that content was last shown.
    const QHash<QString, QStringList> &selectedImagesDictionary() const { return m_selectedImagesDictionary; }
    void storeCurrentSelection();

    // State file: "selectionDictionary". Reading a missing file restores nothing; a damaged
    // one restores nothing and is kept aside as "<file>.corrupt" (with a log line).
    static QString stateFileName() { return QStringLiteral("ImageBrowserState.korvelledata"); }
    void readStateFile(const QString &path);
    // Stores the current selection first.
    Error writeStateFile(const QString &path);

signals:
    // The shown files changed (other folders, or files added or removed).
    void contentChanged();

private:
    struct Row
    {
        LibraryFileObject *file;
        const QObject *folder;   // identity only: the file goes when its folder does
        QString path;
        QString title;
        bool isImage;
        bool isMovie;
    };
    void watchFolder(LibraryFolderObject *folder, bool watch);
    void rebuildRows();
    void refreshKeepingSelection();
    void folderDestroyed(QObject *folder);

    QList<QPointer<LibraryFolderObject>> m_folders;
    QList<Row> m_rows;
    QHash<QString, int> m_rowOfPath;
    QItemSelectionModel *m_selectionModel;
    QHash<QString, QStringList> m_selectedImagesDictionary;
    bool m_rearranging = false;
};
