#pragma once

#include <FilePathToken.h>

#include <QPoint>
#include <QWidget>

// One token as the template editor shows it: a rounded chip with the token's display text for
// date, time and counter tokens, the bare text for literal text. A chip of the token palette
// can be dragged into a template field.
class TokenChip : public QWidget
{
    Q_OBJECT
public:
    explicit TokenChip(const FilePathToken &token, QWidget *parent = nullptr);

    FilePathToken token() const { return m_token; }
    void setDraggable(bool draggable) { m_draggable = draggable; }
    bool isDraggable() const { return m_draggable; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool isRounded() const { return m_token.style() == FilePathToken::RoundedTokenStyle; }

    FilePathToken m_token;
    bool m_draggable = false;
    QPoint m_pressPosition;
};
