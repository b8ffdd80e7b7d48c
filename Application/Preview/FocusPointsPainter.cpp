#include "FocusPointsPainter.h"

#include "EDSDK.h"
#include "Helpers.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

void FocusPointsPainter::draw(QPainter &painter, const QByteArray &focusInfoData, const QRectF &box)
{
    if (focusInfoData.size() != qsizetype(sizeof(EdsFocusInfo)) || box.isEmpty())
        return;
    EdsFocusInfo info;
    std::memcpy(&info, focusInfoData.constData(), sizeof info);
    const QSizeF recorded(info.imageRect.size.width, info.imageRect.size.height);
    if (recorded.isEmpty() || !compareWidthAndHeight(box.size(), recorded))
        return;

    const double s = box.width() / recorded.width();
    const EdsUInt32 count = std::min<EdsUInt32>(info.pointNumber, EdsUInt32(std::size(info.focusPoint)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (EdsUInt32 i = 0; i < count; ++i) {
        const EdsFocusPoint &point = info.focusPoint[i];
        if (point.valid != 1 || point.rect.size.width <= 0 || point.rect.size.height <= 0)
            continue;
        const QRectF rect = ScaleRect(NSRectFromEdsRect(point.rect), s).translated(box.topLeft());
        const QColor color = point.justFocus == 1 ? Qt::green : Qt::white;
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
