/*
 * Draws focus points by mapping each point's rectangle, stored as fractions of the recorded
 * picture, into the box and outlining it. An empty box, a record with no points, or a box whose
 * shape does not match the recorded size draws nothing.
 */
#include "FocusPointsPainter.h"

#include "FocusPoints.h"
#include "Helpers.h"

#include <QPainter>

void FocusPointsPainter::draw(QPainter &painter, const QByteArray &focusInfoData, const QRectF &box)
{
    if (box.isEmpty())
        return;
    const FocusPoints focusPoints = FocusPoints::fromRecord(focusInfoData);
    const QSizeF recorded = focusPoints.recordedSize();
    if (focusPoints.isEmpty() || !compareWidthAndHeight(box.size(), recorded))
        return;

    // The painter's state is saved and restored so that the hint, brush and pens set here do not
    // carry over to later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (const FocusPoints::Point &point : focusPoints) {
        // Fractions scale by the box: x 0.5 in a box 400 units wide starting at 10 lands at 10 +
        // 200 = 210.
        const QRectF rect(box.x() + point.rect.x() * box.width(), box.y() + point.rect.y() * box.height(),
                          point.rect.width() * box.width(), point.rect.height() * box.height());
        const QColor color = point.justFocused ? Qt::green : Qt::white;
        // Hairlines of one screen pixel at every zoom, as the grid's.
        QPen pen(Qt::black, 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawRect(rect);
        pen.setColor(color);
        painter.setPen(pen);
        painter.drawRect(InflateRect(rect, 1, 1));
        painter.drawRect(InflateRect(rect, -1, -1));
    }
    painter.restore();
}
