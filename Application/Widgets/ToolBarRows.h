#pragma once

#include <QList>
#include <QWidget>

class QToolBar;
class QVBoxLayout;

// Tool bars side by side while the width allows, else on as many rows as they need: every tool
// stays in sight instead of going behind a tool bar's overflow button in a narrow window.
class ToolBarRows : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBarRows(QWidget *parent = nullptr);

    // Adds a tool bar after the others; the rows take it over.
    void addToolBar(QToolBar *toolBar);
    // How many rows the tool bars take now.
    int rowCount() const { return m_rows.size(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Tool bars in order, each row as many as fit in `width` (at least one).
    QList<QList<QToolBar *>> rowsFor(int width) const;
    void arrange(int width);

    QList<QToolBar *> m_toolBars;
    QList<QList<QToolBar *>> m_rows;
    QVBoxLayout *m_layout;
};
