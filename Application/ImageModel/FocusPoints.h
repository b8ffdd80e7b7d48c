#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>

// The focus points of a focus record (the camera library's EdsFocusInfo), ready to draw. The
// record comes from a file, so nothing in it is trusted: the point count is clamped to the
// record's 128 entries, rectangles with a side of 0 or less are left out, and a recorded
// picture size of 0 gives no points instead of a division by zero.
class FocusPoints
{
public:
    struct Point
    {
        QRectF rect;            // in fractions of the picture (0..1), origin top-left
        bool selected = false;
        bool justFocused = false;
    };

    // The valid points of `record`; none when it is not a whole record.
    static QList<Point> fromRecord(const QByteArray &record);
};
