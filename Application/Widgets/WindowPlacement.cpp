#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <limits>

namespace {
qint64 sharedArea(const QRect &a, const QRect &b)
{
    const QRect shared = a.intersected(b);
    return shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
}

// Squared distance between the centres: enough to rank screens.
qint64 distance(const QRect &a, const QRect &b)
{
    const QPoint d = a.center() - b.center();
    return qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
}

int fittedStart(int start, int length, int areaStart, int areaLength)
{
    // Pushed back from the far edge first, then from the near one: when the window is longer
    // than the area its near edge (the title bar, the left border) wins.
    start = qMin(start, areaStart + areaLength - length);
    return qMax(start, areaStart);
}

QMargins frameAllowance(const QWidget *window)
{
    const QStyle *style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    return QMargins(border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), border, border);
}
} // namespace

QRect WindowPlacement::fittedToScreens(const QRect &frame, const QList<QRect> &availableScreens,
                                       const QSize &minimumSize)
{
    if (availableScreens.isEmpty() || !frame.isValid())
        return frame;
    QRect screen = availableScreens.first();
    qint64 bestArea = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &candidate : availableScreens) {
        const qint64 area = sharedArea(frame, candidate);
        if (area > bestArea || (bestArea == 0 && area == 0 && distance(frame, candidate) < bestDistance)) {
            screen = candidate;
            bestArea = area;
            bestDistance = distance(frame, candidate);
        }
    }
    const QSize size = frame.size().boundedTo(screen.size()).expandedTo(minimumSize);
    return QRect(QPoint(fittedStart(frame.x(), size.width(), screen.x(), screen.width()),
                        fittedStart(frame.y(), size.height(), screen.y(), screen.height())),
                 size);
}

void WindowPlacement::fitOnScreens(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return; // the window system places those
    QList<QRect> screens;
    const QList<QScreen *> all = QGuiApplication::screens();
    for (QScreen *screen : all)
        screens << screen->availableGeometry();
    // The primary screen first: it takes a window that is on no screen at all.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens.prepend(primary->availableGeometry());
    if (screens.isEmpty())
        return;
    const QMargins margins = window->windowHandle() && window->isVisible() ? window->windowHandle()->frameMargins()
                                                                           : frameAllowance(window);
    const QRect frame = window->geometry().marginsAdded(margins);
    // What the window's layout needs counts too: shown, the window grows to it.
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint()).grownBy(margins);
    if (!window->testAttribute(Qt::WA_Moved)) {
        // Never placed: the window system places it on the primary screen; only its size is ours.
        const QRect onPrimary = fittedToScreens(QRect(screens.first().topLeft(), frame.size()), screens, minimum);
        window->resize(onPrimary.marginsRemoved(margins).size());
        return;
    }
    const QRect fitted = fittedToScreens(frame, screens, minimum);
    if (fitted != frame)
        window->setGeometry(fitted.marginsRemoved(margins));
}
