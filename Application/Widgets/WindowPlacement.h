#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window goes on the screens it has now: a place kept from another screen setup (a
// larger monitor, a second one since unplugged) is brought whole onto one of today's screens.
class WindowPlacement
{
public:
    // The frame rectangle `frame` moved, and shrunk where it must be, into the available area
    // of the screen that shows most of it (the screen nearest to it when none does, the first
    // one when all are equally far). The frame never gets smaller than `minimumSize`; when that
    // is larger than the screen, its top left corner (the title bar) stays on the screen.
    static QRect fittedToScreens(const QRect &frame, const QList<QRect> &availableScreens,
                                 const QSize &minimumSize = QSize());

    // Fits a top-level widget whose geometry has been set (restored, or a default size) onto
    // today's screens, its frame included, at no less than the size its layout needs. Before
    // the window is shown its frame is not known: the style's title bar and border stand for it.
    static void fitOnScreens(QWidget *window);
};
