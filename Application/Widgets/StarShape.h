#pragma once

#include <QPainterPath>
#include <QRectF>

// The five-pointed star the rating controls draw, point up, inscribed in a square.
class StarShape
{
public:
    static QPainterPath path(const QRectF &square);
};
