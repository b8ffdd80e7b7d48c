#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QActionGroup;
class QToolBar;
class QVBoxLayout;
class ToolbarPage;

// A window that shows one of its pages at a time, chosen from its toolbar. The window takes the
// size of the page shown, and its top edge stays where it is when the page changes.
class ToolbarWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ToolbarWindow(QWidget *parent = nullptr);

    const QList<ToolbarPage *> &pages() const { return m_pages; }
    // Appends the page (the window takes it over) and its toolbar item at the end.
    void addToolbarPage(ToolbarPage *page);
    // Shows the page with that identifier; an unknown identifier changes nothing.
    void activatePage(const QString &identifier);
    void activatePageAtIndex(int index);
    ToolbarPage *currentPage() const { return m_current; }
    QToolBar *toolbar() const { return m_toolbar; }
    QAction *toolbarItem(int index) const;

signals:
    void currentPageChanged(ToolbarPage *page);

private:
    void toolbarPageSelected(QAction *item);

    QList<ToolbarPage *> m_pages;
    ToolbarPage *m_current = nullptr;
    QToolBar *m_toolbar = nullptr;
    QActionGroup *m_items = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
