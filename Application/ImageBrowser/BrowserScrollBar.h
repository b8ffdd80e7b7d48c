#pragma once

#include <QScrollBar>

// The grid's scroll bar: a plain track with a slim handle, painted in bands of rows. A styled
// scroll bar fills its whole height with gradients at every scroll step, and Qt spreads fills
// that large over helper threads and waits for them: on a busy machine that stalls scrolling.
class BrowserScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit BrowserScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Fills `rect` with `color` in bands small enough to be filled on the calling thread.
    static void fillInBands(QPainter &painter, const QRect &rect, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
};
