#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

#include <LibraryContentModel.h>
class LibraryFolderObject;

// The library's folder tree as an item model for the outline: one row per folder, children in
// title order, the title in column 0 and the folder's file count in column 1. The model mirrors
// the tree and follows its changes row by row (folders added, removed or reordered), so that
// the rows that stay keep their expansion and selection; a new root folder resets it.
// The root folder is a group row that cannot be selected or renamed.
class LibraryOutlineModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { TitleColumn = 0, CountColumn = 1, ColumnCount = 2 };
    enum Role { IsGroupRole = Qt::UserRole + 1, SystemPathRole };

    explicit LibraryOutlineModel(LibraryContentModel *library, QObject *parent = nullptr);
    ~LibraryOutlineModel() override;

    LibraryFolderObject *folderForIndex(const QModelIndex &index) const;
    QModelIndex indexForFolder(const LibraryFolderObject *folder, int column = TitleColumn) const;
    // The listed folder whose path is exactly `path` (names differing only in case are other folders).
    LibraryFolderObject *folderWithPath(const QString &path) const;
    // The rows in outline order (depth first, parents before their children), entering the
    // children of a row only when `descendInto` says so (always, without it).
    QList<QModelIndex> indexesInRowOrder(const std::function<bool(const QModelIndex &)> &descendInto = {}) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node
    {
        LibraryFolderObject *folder = nullptr;
        Node *parent = nullptr;
        QList<Node *> children;
    };

    void rebuild();
    Node *makeNode(LibraryFolderObject *folder, Node *parent);
    void forget(Node *node);
    void syncChildren(LibraryFolderObject *folder);
    void countsChanged(LibraryFolderObject *folder);
    void folderDestroyed(QObject *folder);
    void clear();
    QModelIndex indexForNode(const Node *node, int column = TitleColumn) const;
    Node *nodeForIndex(const QModelIndex &index) const;
    static QList<LibraryFolderObject *> sortedChildren(const LibraryFolderObject *folder);

    QPointer<LibraryContentModel> m_library;
    QList<Node *> m_roots;
    QHash<const LibraryFolderObject *, Node *> m_nodes;
};
