/*
 * Lays out tool bars in rows, filling each row in order by the bars' size hints. The layout is
 * rebuilt only when the split into rows changes. arrange runs on each resize and each added bar.
 * The bars stay children of this widget throughout; only their row layouts are discarded and
 * recreated.
 */
#include "ToolBarRows.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolBar>
#include <QVBoxLayout>

ToolBarRows::ToolBarRows(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void ToolBarRows::addToolBar(QToolBar *toolBar)
{
    toolBar->setParent(this);
    toolBar->setMovable(false);
    m_toolBars << toolBar;
    arrange(width());
}

QList<QList<QToolBar *>> ToolBarRows::rowsFor(int width) const
{
    QList<QList<QToolBar *>> rows;
    int used = 0;
    for (QToolBar *toolBar : m_toolBars) {
        const int wanted = toolBar->sizeHint().width();
        // A bar opens a new row when adding it would exceed the width, and a bar wider than the
        // whole width gets a row to itself. Example: at width 300 with bars of 120, 120 and 100,
        // the first row uses 240; the third bar would make 340, so it starts row two.
        if (rows.isEmpty() || used + wanted > width) {
            rows.append(QList<QToolBar *>());
            used = 0;
        }
        rows.last() << toolBar;
        used += wanted;
    }
    return rows;
}

void ToolBarRows::arrange(int width)
{
    const QList<QList<QToolBar *>> rows = rowsFor(width);
    // An unchanged split leaves the layout as it is, so most resizes do no work.
    if (rows == m_rows)
        return;
    m_rows = rows;
    // Deleting the layout items leaves the tool bars alive.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item; // the rows' layouts; the tool bars stay children of this widget
    for (const QList<QToolBar *> &row : rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        for (QToolBar *toolBar : row)
            line->addWidget(toolBar);
        line->addStretch(1);
        m_layout->addLayout(line);
    }
}

void ToolBarRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}
