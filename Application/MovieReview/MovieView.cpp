#include "MovieView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

MovieView::MovieView(QWidget *parent)
    : QVideoWidget(parent)
{
    setObjectName(QStringLiteral("MovieView"));
    setFocusPolicy(Qt::NoFocus);
    setAspectRatioMode(Qt::KeepAspectRatio);
}

// Passed on to the panel unhandled: a double click or Escape never toggles full screen here.
void MovieView::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

void MovieView::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void MovieView::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void MovieView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
}

void MovieView::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
