#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <functional>

// Draws the outline's cells and runs the in-place rename of a folder's title.
// Title cells: the folder's image (16 x 16) with a 3-pixel gap before the text, the text inset
// by 2 pixels, in the small font; group rows in their own colour. Count cells: the number as
// a badge, a rounded rectangle whose corner radius is half the text height, filled with a
// vertical gradient from light grey to grey, outlined in grey, with dark grey text.
// The selection is painted by the view; cells draw no highlight of their own.
class LibraryOutlineItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Whether editing ends after a name was proposed.
    enum class RenameOutcome { EndEditing, KeepEditing };
    // Called with the edited row and the typed name when the user ends editing (Return, or
    // the focus leaving for another place of the window).
    using RenameHandler = std::function<RenameOutcome(const QModelIndex &index, const QString &name)>;

    explicit LibraryOutlineItemDelegate(QObject *parent = nullptr);
    void setRenameHandler(RenameHandler handler) { m_renameHandler = std::move(handler); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void paintTitle(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintCount(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    RenameOutcome proposeName(QWidget *editor) const;

    RenameHandler m_renameHandler;
    mutable QPersistentModelIndex m_editedIndex;
};
