/*
 * Builds a vertical stack of headed panes whose collapsed state follows each heading's checked
 * state and is saved to a preference store. The layout holds two items per pane, heading then
 * body, in priority order, with a stretch after them. m_panes keeps the same order, so the pane at
 * index i sits at layout positions 2i and 2i+1. The heading's toggled signal is the one path by
 * which a pane folds, from a click or from setPaneCollapsed; it updates the arrow and body and
 * records the state.
 */
#include "CollapsiblePaneView.h"

#include "PreferenceKeys.h"
#include "PreferenceStore.h"

#include <QToolButton>
#include <QVBoxLayout>

CollapsiblePaneView::CollapsiblePaneView(PreferenceStore *preferences, QString saveNamePrefix, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_saveNamePrefix(std::move(saveNamePrefix))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    // The stretch keeps the panes packed at the top; it stays last because panes are inserted at
    // positions before it.
    m_layout->addStretch(1);
}

void CollapsiblePaneView::addPane(const QString &title, QWidget *body, int priority)
{
    auto *heading = new QToolButton(this);
    heading->setText(title);
    heading->setCheckable(true);
    heading->setChecked(true);
    heading->setAutoRaise(true);
    heading->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    heading->setFocusPolicy(Qt::StrongFocus);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    // Reparenting makes the view own the body, which is deleted along with the view.
    body->setParent(this);

    // Keep the stack ordered by priority; the stretch stays last.
    int index = 0;
    // Using <= places a pane after earlier ones of equal priority. Example: with priorities 1 and
    // 3 present, a new 2 stops at index 1, so its heading goes to layout position 2 and its body
    // to 3, after pane 1's two items.
    while (index < m_panes.size() && m_panes.at(index).priority <= priority)
        ++index;
    m_panes.insert(index, Pane{title, priority, heading, body});
    m_layout->insertWidget(2 * index, heading);
    m_layout->insertWidget(2 * index + 1, body);

    // The lambda captures a copy of the pane, because m_panes may reallocate as later panes are
    // inserted and a reference into it would dangle.
    const Pane pane = m_panes.at(index);
    connect(heading, &QToolButton::toggled, this, [this, pane](bool expanded) {
        applyCollapsed(pane, !expanded);
        if (m_preferences)
            m_preferences->setValue(CollapsedPanePreferenceKey(m_saveNamePrefix, pane.title), !expanded);
    });
    // Without a store, a pane starts expanded. setChecked emits toggled only on a real change, so
    // the explicit applyCollapsed sets the arrow in either case. When toggled does fire here, its
    // handler writes the same stored value back.
    const bool collapsed = m_preferences && m_preferences->boolValue(CollapsedPanePreferenceKey(m_saveNamePrefix, title));
    heading->setChecked(!collapsed);
    applyCollapsed(pane, collapsed);
}

void CollapsiblePaneView::applyCollapsed(const Pane &pane, bool collapsed)
{
    pane.heading->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    pane.body->setVisible(!collapsed);
}

QStringList CollapsiblePaneView::paneTitles() const
{
    QStringList titles;
    for (const Pane &pane : m_panes)
        titles << pane.title;
    return titles;
}

// The pointer points into m_panes and stays valid only until the next addPane, which may
// reallocate the list.
const CollapsiblePaneView::Pane *CollapsiblePaneView::findPane(const QString &title) const
{
    for (const Pane &pane : m_panes) {
        if (pane.title == title)
            return &pane;
    }
    return nullptr;
}

bool CollapsiblePaneView::isPaneCollapsed(const QString &title) const
{
    const Pane *pane = findPane(title);
    // An unknown title reads as not collapsed.
    return pane && !pane->heading->isChecked();
}

void CollapsiblePaneView::setPaneCollapsed(const QString &title, bool collapsed)
{
    // An unknown title is ignored. Changing the checked state runs the toggled handler, so the
    // preference is saved as well.
    if (const Pane *pane = findPane(title))
        pane->heading->setChecked(!collapsed);
}

QToolButton *CollapsiblePaneView::paneHeading(const QString &title) const
{
    const Pane *pane = findPane(title);
    return pane ? pane->heading : nullptr;
}
