#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

// One page of a ToolbarWindow: a view with the title, tooltip and image of its toolbar item.
class ToolbarPage : public QWidget
{
    Q_OBJECT
public:
    explicit ToolbarPage(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString tooltip() const { return m_tooltip; }
    void setTooltip(const QString &tooltip) { m_tooltip = tooltip; }
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image) { m_image = image; }
    // The title followed by "Toolbar Page Identifier".
    QString identifier() const;

private:
    QString m_title;
    QString m_tooltip;
    QIcon m_image;
};
