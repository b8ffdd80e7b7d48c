/*
 * Places the grid's lines at even fractions of gridRect and paints them with a one-unit pen.
 */
#include "GridLayer.h"

#include <QPainter>
#include <QPen>
#include <cmath>

QList<QLineF> GridLayer::lines() const
{
    QList<QLineF> result;
    const double x0 = gridRect.x(), y0 = gridRect.y(), w = gridRect.width(), h = gridRect.height();
    for (int i = 1; i <= numOfHorizontalLines; ++i) {
        // Truncation keeps lines on whole units: with h = 100 and two lines the positions are 33.3
        // and 66.7, drawn at 33 and 66.
        const double y = std::trunc(i * h / (numOfHorizontalLines + 1) + y0);
        result.append(QLineF(x0, y, x0 + w, y));
    }
    for (int j = 1; j <= numOfVerticalLines; ++j) {
        const double x = std::trunc(j * w / (numOfVerticalLines + 1) + x0);
        result.append(QLineF(x, y0, x, y0 + h));
    }
    return result;
}

void GridLayer::paint(QPainter &painter) const
{
    if (gridRect.isEmpty())
        return;
    // Saving and restoring keeps the pen and render hint out of the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(lineColor);
    pen.setCosmetic(true); // one screen unit whatever the transform
    pen.setWidth(1);
    painter.setPen(pen);
    painter.drawLines(lines());
    painter.restore();
}
