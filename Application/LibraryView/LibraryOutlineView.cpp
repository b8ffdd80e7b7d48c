/*
 * Draws the library outline as a headerless, frameless tree whose rows are selected whole, several
 * at a time, and renamed on the edit key or a click on an already selected row. The palette's base
 * and highlight are transparent, so the only selection colour is the gradient that drawRow paints
 * under a selected row before the normal drawing.
 */
#include "LibraryOutlineView.h"

#include <QHeaderView>
#include <QPainter>

LibraryOutlineView::LibraryOutlineView(QWidget *parent)
    : QTreeView(parent)
{
    setObjectName(QStringLiteral("libraryOutlineView"));
    setHeaderHidden(true);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The selection is the gradient; the style draws none over it.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colours);
}

QLinearGradient LibraryOutlineView::selectionGradient(const QRect &rowRect)
{
    QLinearGradient gradient(rowRect.topLeft(), rowRect.bottomLeft());
    gradient.setColorAt(0.0, QColor(92, 80, 75));
    gradient.setColorAt(0.45454, QColor(103, 92, 86));
    gradient.setColorAt(1.0, QColor(112, 103, 96));
    return gradient;
}

void LibraryOutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (selectionModel() && selectionModel()->isSelected(index)) {
        // Spans from the viewport's left edge across its full width rather than option.rect, so
        // the indentation and branch area are filled too.
        const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
        painter->fillRect(row, selectionGradient(row));
    }
    QTreeView::drawRow(painter, option, index);
}
