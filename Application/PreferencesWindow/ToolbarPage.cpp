/*
 * Builds a page's identifier by appending a fixed suffix to its title.
 */
#include "ToolbarPage.h"

ToolbarPage::ToolbarPage(QWidget *parent)
    : QWidget(parent)
{
}

QString ToolbarPage::identifier() const
{
    return m_title + QStringLiteral("Toolbar Page Identifier");
}
