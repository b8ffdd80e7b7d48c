#pragma once

#include <QScrollArea>

// A scroll area for a column of controls in a side panel: it scrolls up and down only, and
// asks for the width its content needs (with room for the scroll bar) instead of cutting the
// content off at its right edge; that width follows the content as its texts change. Its
// preferred height is the content's whole height (at a given width, for content whose lines wrap).
// The wheel over one of its settings scrolls it (ControlWheelGuard).
class VerticalScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit VerticalScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The scroll bar's width and the frame around the content.
    QSize chrome() const;
};
