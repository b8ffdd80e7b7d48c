/*
 * Presents the library's folder tree as a two-column item model: title and file count. It keeps a
 * private tree of nodes that mirror the folders. Each node holds its folder, its parent node and
 * its children in title order; m_nodes maps each folder it holds to its node, and each index
 * carries its node as the internal pointer. A change to the whole library resets the model through
 * rebuild. A change to one folder's children becomes row removals, moves and inserts in
 * syncChildren. Nodes are freed only through forget, which also drops their folder's connections.
 */
#include "LibraryOutlineModel.h"

#include <LibraryContentModel.h>
#include <LibraryFolderObject.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <algorithm>

namespace {
// The group row's text colour.
const QColor GroupRowTextColor(80, 80, 80);
// Dark grey reads on a light window only; on a dark one the group row is a light grey.
const QColor GroupRowTextColorOnDark(160, 160, 160);

QColor groupRowTextColor()
{
    // A window colour with lightness under 128 (of 255) counts as dark.
    return QApplication::palette().color(QPalette::Window).lightness() < 128 ? GroupRowTextColorOnDark
                                                                             : GroupRowTextColor;
}
} // namespace

LibraryOutlineModel::LibraryOutlineModel(LibraryContentModel *library, QObject *parent)
    : QAbstractItemModel(parent)
    , m_library(library)
{
    connect(m_library, &LibraryContentModel::objectsChanged, this, [this] {
        // Rebuilding frees the nodes that existing indexes point to, so it must sit inside a
        // reset.
        beginResetModel();
        rebuild();
        endResetModel();
    });
    connect(m_library, &QObject::destroyed, this, &LibraryOutlineModel::clear);
    // The first build needs no reset signals because no view has read the model yet.
    rebuild();
}

LibraryOutlineModel::~LibraryOutlineModel()
{
    for (Node *root : std::as_const(m_roots))
        forget(root);
}

void LibraryOutlineModel::rebuild()
{
    for (Node *root : std::as_const(m_roots))
        forget(root);
    m_roots.clear();
    // Without a library the model stays empty.
    if (m_library)
        for (LibraryFolderObject *folder : m_library->objects())
        m_roots.append(makeNode(folder, nullptr));
}

LibraryOutlineModel::Node *LibraryOutlineModel::makeNode(LibraryFolderObject *folder, Node *parent)
{
    // The node is registered before its children are built, and each child keeps this node as its
    // parent.
    auto *node = new Node{folder, parent, {}};
    m_nodes.insert(folder, node);
    // The lambdas capture the folder pointer; forget disconnects them before the node goes, so
    // they never fire for a forgotten node.
    connect(folder, &LibraryFolderObject::childNodesChanged, this, [this, folder] { syncChildren(folder); });
    connect(folder, &LibraryFolderObject::fileObjectsChanged, this, [this, folder] { countsChanged(folder); });
    connect(folder, &LibraryFolderObject::titleChanged, this, [this, folder] {
        const QModelIndex index = indexForFolder(folder);
        emit dataChanged(index, index);
        // A new title can change where the row sorts, so the parent's children are brought back
        // into order.
        if (LibraryFolderObject *parentFolder = folder->parentNode())
            syncChildren(parentFolder);   // the order follows the titles
    });
    connect(folder, &LibraryFolderObject::iconChanged, this, [this, folder] {
        const QModelIndex index = indexForFolder(folder);
        emit dataChanged(index, index, {Qt::DecorationRole});
    });
    connect(folder, &QObject::destroyed, this, &LibraryOutlineModel::folderDestroyed);
    for (LibraryFolderObject *child : sortedChildren(folder))
        node->children.append(makeNode(child, node));
    return node;
}

void LibraryOutlineModel::forget(Node *node)
{
    for (Node *child : std::as_const(node->children))
        forget(child);
    // Disconnecting every signal from the folder to this model also drops `destroyed`, so a folder
    // deleted after its node is forgotten does not reach folderDestroyed.
    disconnect(node->folder, nullptr, this, nullptr);
    m_nodes.remove(node->folder);
    delete node;
}

void LibraryOutlineModel::folderDestroyed(QObject *folder)
{
    // The library announces every folder it drops before deleting it; a folder that goes
    // unannounced (the library itself going away) leaves rows that cannot be trusted. The
    // first such folder is the deepest of its tree, so every other one is still whole here.
    if (!m_nodes.contains(static_cast<LibraryFolderObject *>(folder)))
        return;
    clear();
}

void LibraryOutlineModel::clear()
{
    beginResetModel();
    for (Node *root : std::as_const(m_roots))
        forget(root);
    m_roots.clear();
    endResetModel();
}

QList<LibraryFolderObject *> LibraryOutlineModel::sortedChildren(const LibraryFolderObject *folder)
{
    QList<LibraryFolderObject *> children = folder->childNodes();
    // By title, as plain strings; the path settles equal titles.
    std::stable_sort(children.begin(), children.end(), [](const LibraryFolderObject *a, const LibraryFolderObject *b) {
        // QString's operator< compares UTF-16 code units and is case-sensitive, so "Zoo" sorts
        // before "apple".
        if (a->title() != b->title())
            return a->title() < b->title();
        return a->systemPath() < b->systemPath();
    });
    return children;
}

void LibraryOutlineModel::syncChildren(LibraryFolderObject *folder)
{
    // Folders the model holds no node for are ignored.
    Node *node = m_nodes.value(folder);
    if (!node)
        return;
    const QModelIndex parentIndex = indexForNode(node);
    const QList<LibraryFolderObject *> wanted = sortedChildren(folder);

    // Rows of folders that left go first, one by one.
    for (qsizetype row = node->children.size() - 1; row >= 0; --row) {
        Node *child = node->children.at(row);
        if (wanted.contains(child->folder))
            continue;
        beginRemoveRows(parentIndex, int(row), int(row));
        node->children.removeAt(row);
        forget(child);
        endRemoveRows();
    }
    // Then each wanted folder is brought to its place: moved when listed, inserted when new.
    for (qsizetype row = 0; row < wanted.size(); ++row) {
        LibraryFolderObject *child = wanted.at(row);
        // A folder already at its wanted row stays. Rows before `row` already match `wanted`, so
        // only later rows are searched for it.
        if (row < node->children.size() && node->children.at(row)->folder == child)
            continue;
        qsizetype from = -1;
        for (qsizetype i = row + 1; i < node->children.size(); ++i)
            if (node->children.at(i)->folder == child)
                from = i;
        // Example: children A, C, B with wanted A, B, C. At row 1, B is found at 2 and moved to 1;
        // at row 2, C is already in place.
        if (from >= 0) {
            beginMoveRows(parentIndex, int(from), int(from), parentIndex, int(row));
            node->children.move(from, row);
            endMoveRows();
        } else {
            beginInsertRows(parentIndex, int(row), int(row));
            node->children.insert(row, makeNode(child, node));
            endInsertRows();
        }
    }
    // Adding or removing folders changes the totals of this folder and its ancestors.
    countsChanged(folder);
}

void LibraryOutlineModel::countsChanged(LibraryFolderObject *folder)
{
    // A folder's count includes everything below it: its own row and every ancestor's change.
    for (Node *node = m_nodes.value(folder); node; node = node->parent) {
        const QModelIndex index = indexForNode(node, CountColumn);
        emit dataChanged(index, index, {Qt::DisplayRole});
    }
}

LibraryOutlineModel::Node *LibraryOutlineModel::nodeForIndex(const QModelIndex &index) const
{
    // An index from another model gives no node, not a pointer to a foreign object.
    return index.isValid() && index.model() == this ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

QModelIndex LibraryOutlineModel::indexForNode(const Node *node, int column) const
{
    if (!node)
        return {};
    const QList<Node *> &siblings = node->parent ? node->parent->children : m_roots;
    // The row is found by a linear scan of the siblings; a node not among them gives an invalid
    // index.
    const qsizetype row = siblings.indexOf(const_cast<Node *>(node));
    return row < 0 ? QModelIndex() : createIndex(int(row), column, const_cast<Node *>(node));
}

LibraryFolderObject *LibraryOutlineModel::folderForIndex(const QModelIndex &index) const
{
    const Node *node = nodeForIndex(index);
    return node ? node->folder : nullptr;
}

QModelIndex LibraryOutlineModel::indexForFolder(const LibraryFolderObject *folder, int column) const
{
    return indexForNode(m_nodes.value(folder), column);
}

LibraryFolderObject *LibraryOutlineModel::folderWithPath(const QString &path) const
{
    for (Node *root : m_roots)
        if (LibraryFolderObject *found = LibraryContentModel::findFolderObjectFromNode(root->folder, path, Qt::CaseSensitive))
            return m_nodes.contains(found) ? found : nullptr;
    return nullptr;
}

QList<QModelIndex> LibraryOutlineModel::indexesInRowOrder(const std::function<bool(const QModelIndex &)> &descendInto) const
{
    QList<QModelIndex> rows;
    // Depth-first, each row before its children, so the list follows the rows from top to bottom.
    // Without `descendInto`, every row is descended into. Only title-column indexes are collected.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < rowCount(parent); ++row) {
            const QModelIndex child = index(row, TitleColumn, parent);
            rows.append(child);
            if (!descendInto || descendInto(child))
                walk(child);
        }
    };
    walk({});
    return rows;
}

QModelIndex LibraryOutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    const Node *parentNode = nodeForIndex(parent);
    // A parent index from another model, or one without a node, has no children here.
    if (parent.isValid() && !parentNode)
        return {};
    const QList<Node *> &siblings = parentNode ? parentNode->children : m_roots;
    return row < siblings.size() ? createIndex(row, column, siblings.at(row)) : QModelIndex();
}

QModelIndex LibraryOutlineModel::parent(const QModelIndex &child) const
{
    const Node *node = nodeForIndex(child);
    return node ? indexForNode(node->parent) : QModelIndex();
}

int LibraryOutlineModel::rowCount(const QModelIndex &parent) const
{
    // Only the title column has children.
    if (parent.column() > 0)
        return 0;
    const Node *node = nodeForIndex(parent);
    if (parent.isValid() && !node)
        return 0;
    return int(node ? node->children.size() : m_roots.size());
}

int LibraryOutlineModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant LibraryOutlineModel::data(const QModelIndex &index, int role) const
{
    const Node *node = nodeForIndex(index);
    if (!node)
        return {};
    const LibraryFolderObject *folder = node->folder;
    // Top-level folders are the group rows.
    const bool isGroup = folder->parentNode() == nullptr;
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == CountColumn)
            return folder->totalNumOfFiles();
        return folder->title();
    case Qt::EditRole:
        return index.column() == TitleColumn ? QVariant(folder->title()) : QVariant();
    case Qt::ToolTipRole:
        return index.column() == TitleColumn ? QVariant(folder->systemPath()) : QVariant();
    case Qt::DecorationRole:
        // Group rows never show an image, even when their folder has one.
        if (index.column() == TitleColumn && !isGroup && !folder->icon().isNull())
            return QIcon(QPixmap::fromImage(folder->icon()));
        return {};
    case Qt::ForegroundRole:
        return isGroup && index.column() == TitleColumn ? QVariant(groupRowTextColor()) : QVariant();
    case Qt::FontRole: {
        QFont font = QApplication::font();
        // pointSizeF() is not positive when the font is sized in pixels; then the font keeps its
        // size. Otherwise 10 points becomes 9.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.9);   // the small system font
        font.setBold(isGroup && index.column() == TitleColumn);
        return font;
    }
    case IsGroupRole:
        return isGroup;
    case SystemPathRole:
        return folder->systemPath();
    default:
        return {};
    }
}

Qt::ItemFlags LibraryOutlineModel::flags(const QModelIndex &index) const
{
    const Node *node = nodeForIndex(index);
    if (!node)
        return Qt::NoItemFlags;
    // Folders that cannot be selected are treated like group rows: enabled, but neither selectable
    // nor editable.
    if (!node->folder->isSelectable() || !node->folder->parentNode())
        return Qt::ItemIsEnabled;   // the root: a group row
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == TitleColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}
