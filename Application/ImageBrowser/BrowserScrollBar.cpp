/*
 * Paints the scroll bar itself: it fills every exposed region with the window colour, then draws a
 * translucent slim handle inside the style's slider rectangle. fillInBands splits each fill into
 * horizontal strips of at most 48 rows.
 */
#include "BrowserScrollBar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>

BrowserScrollBar::BrowserScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    // paintEvent covers every exposed pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BrowserScrollBar::fillInBands(QPainter &painter, const QRect &rect, const QColor &color)
{
    constexpr int Band = 48;   // rows per fill, below the size Qt hands to helper threads
    // Example: a 100-row rect from y 0 fills rows 0 to 47, 48 to 95, then the last 4 rows, 96 to
    // 99.
    for (int y = rect.top(); y <= rect.bottom(); y += Band)
        painter.fillRect(QRect(rect.left(), y, rect.width(), std::min(Band, rect.bottom() + 1 - y)), color);
}

void BrowserScrollBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (const QRect &rect : event->region())
        fillInBands(painter, rect, palette().color(QPalette::Window));
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    // Without a range to scroll, only the track is shown.
    if (handle.isEmpty() || minimum() == maximum())
        return;
    const bool vertical = orientation() == Qt::Vertical;
    // The handle is inset 3 pixels across the bar and 2 along it.
    const QRect slim = vertical ? handle.adjusted(3, 2, -3, -2) : handle.adjusted(2, 3, -2, -3);
    QColor color = palette().color(QPalette::WindowText);
    // The handle is darker while dragged or hovered.
    color.setAlpha(isSliderDown() || underMouse() ? 150 : 90);
    fillInBands(painter, slim, color);
}
