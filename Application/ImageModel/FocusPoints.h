#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>

// The focus points of a focus record (the camera library's EdsFocusInfo), ready to draw, with
// the size of the picture they were recorded on. The record comes from a file, so nothing in it
// is trusted: the point count is clamped to the record's 128 entries, rectangles with a side of
// 0 or less are left out, and a recorded picture size of 0 gives no points instead of a
// division by zero.
class FocusPoints
{
public:
    struct Point
    {
        QRectF rect;            // in fractions of the recorded picture (0..1), origin top-left
        bool selected = false;
        bool justFocused = false;
    };

    // The valid points of `record`; none when it is not a whole record.
    static FocusPoints fromRecord(const QByteArray &record);

    // The picture the points were recorded on; empty when the record gives no usable size.
    QSizeF recordedSize() const { return m_recordedSize; }
    const QList<Point> &points() const { return m_points; }
    bool isEmpty() const { return m_points.isEmpty(); }
    QList<Point>::const_iterator begin() const { return m_points.cbegin(); }
    QList<Point>::const_iterator end() const { return m_points.cend(); }

private:
    QSizeF m_recordedSize;
    QList<Point> m_points;
};
