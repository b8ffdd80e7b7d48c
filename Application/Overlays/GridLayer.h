#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>

class QPainter;

// The composition grid: horizontal and vertical lines that cut `gridRect` into equal bands,
// one unit wide, without antialiasing. Painted in whatever coordinates the caller's painter
// uses, so the grid stays aligned with a picture drawn under the same transform.
class GridLayer
{
public:
    int numOfHorizontalLines = 2;
    int numOfVerticalLines = 3;
    QColor lineColor = Qt::white;
    QRectF gridRect;

    // Line i of n at truncate(i * size / (n + 1) + origin); a count of 0 draws none.
    QList<QLineF> lines() const;
    void paint(QPainter &painter) const;
};
