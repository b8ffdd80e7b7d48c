#pragma once

#include <QTreeView>

// The library's folder outline: a tree on a transparent background whose selected rows are
// painted across their whole width with a three-stop gradient, top to bottom:
// RGB (92, 80, 75) at 0, (103, 92, 86) at 0.45454, (112, 103, 96) at 1.
class LibraryOutlineView : public QTreeView
{
    Q_OBJECT
public:
    explicit LibraryOutlineView(QWidget *parent = nullptr);

    static QLinearGradient selectionGradient(const QRect &rowRect);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
