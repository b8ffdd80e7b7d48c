/*
 * Builds a star outline of ten vertices from the square's centre, with the outer radius at half
 * the square's width.
 */
#include "StarShape.h"

#include <QtMath>

QPainterPath StarShape::path(const QRectF &square)
{
    QPainterPath path;
    const QPointF center = square.center();
    const double outer = square.width() / 2.0;
    const double inner = outer * 0.45;
    // Even vertices are the outer points and odd ones the inner notches at 0.45 of that radius.
    // Steps of 36 degrees starting at -90 put vertex 0 straight up, since y grows downwards in Qt.
    for (int point = 0; point < 10; ++point) {
        const double radius = point % 2 == 0 ? outer : inner;
        const double angle = -M_PI / 2.0 + point * M_PI / 5.0;
        const QPointF vertex(center.x() + radius * std::cos(angle), center.y() + radius * std::sin(angle));
        if (point == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}
