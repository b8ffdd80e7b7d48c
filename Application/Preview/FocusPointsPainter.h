#pragma once

#include <QByteArray>
#include <QRectF>

class QPainter;

// Draws the focus points of a camera focus record (EdsFocusInfo, 4120 bytes) over the box in
// which the picture is shown: each valid point as its rectangle in black with a coloured
// outline one unit outside and one unit inside it, green when the point was in focus and white
// otherwise.
//
// The record is read by FocusPoints, which trusts nothing in it; besides, a box whose aspect
// ratio differs from the recorded picture's by more than 1 % (a picture turned against its
// record) draws nothing.
class FocusPointsPainter
{
public:
    static void draw(QPainter &painter, const QByteArray &focusInfoData, const QRectF &box);
};
