/*
 * Builds a fixed-size window whose vertical layout shows a toolbar above the current page. Each
 * page gets one checkable item, and the items are mutually exclusive. Each item's data holds its
 * page's index. A triggered item therefore goes through activatePageAtIndex to activatePage, which
 * finds the page by identifier, swaps it into the layout, resizes the window and checks the item.
 */
#include "ToolbarWindow.h"

#include "ToolbarPage.h"

#include <QActionGroup>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

ToolbarWindow::ToolbarWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("preference.toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_items = new QActionGroup(this);
    m_items->setExclusive(true);
    connect(m_items, &QActionGroup::triggered, this, &ToolbarWindow::toolbarPageSelected);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_toolbar);
    // SetFixedSize ties the window's size to the toolbar plus the current page, so swapping pages
    // resizes the window.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ToolbarWindow::addToolbarPage(ToolbarPage *page)
{
    page->setParent(this);
    page->hide();
    QAction *item = m_toolbar->addAction(page->image(), page->title());
    item->setToolTip(page->tooltip());
    item->setCheckable(true);
    item->setData(int(m_pages.size()));   // the tag: the page's index
    item->setObjectName(page->identifier());
    m_items->addAction(item);
    m_pages.append(page);
}

QAction *ToolbarWindow::toolbarItem(int index) const
{
    const QList<QAction *> items = m_items->actions();
    // The group's actions are in the order they were added, which matches m_pages. An out-of-range
    // index gives null.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

void ToolbarWindow::activatePageAtIndex(int index)
{
    if (index >= 0 && index < m_pages.size())
        activatePage(m_pages.at(index)->identifier());
}

void ToolbarWindow::activatePage(const QString &identifier)
{
    // Pages with the same title share an identifier, and the first of them is the one found.
    const auto found = std::find_if(m_pages.cbegin(), m_pages.cend(),
                                    [&](const ToolbarPage *page) { return page->identifier() == identifier; });
    if (found == m_pages.cend())
        return;
    ToolbarPage *page = *found;
    // The frame grows or shrinks at the bottom: remember where the top edge is.
    const QPoint topLeft = pos();
    setWindowTitle(page->title());
    // Re-activating the current page leaves the layout alone, but the window is still retitled,
    // resized and the signal is emitted.
    if (m_current && m_current != page) {
        m_layout->removeWidget(m_current);
        m_current->hide();
    }
    if (m_current != page) {
        m_layout->addWidget(page);
        page->show();
    }
    m_current = page;
    m_layout->activate();   // the fixed-size layout gives the window the page's size now
    move(topLeft);
    // setChecked emits toggled, not triggered, so this does not re-enter toolbarPageSelected.
    if (QAction *item = toolbarItem(int(m_pages.indexOf(page))))
        item->setChecked(true);
    emit currentPageChanged(page);
}

void ToolbarWindow::toolbarPageSelected(QAction *item)
{
    activatePageAtIndex(item->data().toInt());
}
