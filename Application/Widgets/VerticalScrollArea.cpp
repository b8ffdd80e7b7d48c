/*
 * Makes a vertical-only scroll area report the size its content needs, adding the frame and the
 * vertical scroll bar's width as chrome. The width hints come from the content's hints.
 * Height-for-width passes the width minus chrome to the content. An event filter turns the
 * content's layout requests into updateGeometry, so the surrounding layout asks again. Creating
 * one also installs the application's wheel guard.
 */
#include "VerticalScrollArea.h"

#include "ControlWheelGuard.h"

#include <QEvent>
#include <QScrollBar>

VerticalScrollArea::VerticalScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    content->installEventFilter(this);
    ControlWheelGuard::install();
}

QSize VerticalScrollArea::chrome() const
{
    const int frame = 2 * frameWidth();
    // The scroll bar's width is counted whether or not the bar is showing.
    return QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    const QSize least = QScrollArea::minimumSizeHint();
    if (!widget())
        return least;
    // Only the width is raised to the content's needs. The height stays the scroll area's own
    // minimum, so the column can shrink and scroll.
    return QSize(widget()->minimumSizeHint().width() + chrome().width(), least.height());
}

QSize VerticalScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // expandedTo covers content whose size hint is smaller than its minimum.
    const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    return content + chrome();
}

bool VerticalScrollArea::hasHeightForWidth() const
{
    return widget() && widget()->hasHeightForWidth();
}

int VerticalScrollArea::heightForWidth(int width) const
{
    if (!hasHeightForWidth())
        return QScrollArea::heightForWidth(width);
    const QSize around = chrome();
    // Example: at width 300 with chrome of 16 by 0, the content is asked for its height at width
    // 284.
    return widget()->heightForWidth(width - around.width()) + around.height();
}

bool VerticalScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The content's layout changed (a longer text, a pane folded): the panel around lays out anew.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
