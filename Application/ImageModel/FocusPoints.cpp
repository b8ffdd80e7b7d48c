/*
 * Turns a raw focus record into drawable points. The bytes are copied into an EdsFocusInfo, and
 * each valid point is measured from the record's image rectangle in fractions of its width and
 * height.
 */
#include "FocusPoints.h"

#include "EDSDK.h"

#include <algorithm>
#include <cstring>

FocusPoints FocusPoints::fromRecord(const QByteArray &record)
{
    FocusPoints result;
    if (record.size() != qsizetype(sizeof(EdsFocusInfo)))
        return result;
    EdsFocusInfo info;
    // Copying into a local struct reads the fields without relying on the byte array's alignment.
    std::memcpy(&info, record.constData(), sizeof info);
    const double width = info.imageRect.size.width;
    const double height = info.imageRect.size.height;
    if (width <= 0 || height <= 0)
        return result;
    result.m_recordedSize = QSizeF(width, height);
    const EdsUInt32 count = std::min<EdsUInt32>(info.pointNumber, EdsUInt32(std::size(info.focusPoint)));
    for (EdsUInt32 i = 0; i < count; ++i) {
        const EdsFocusPoint &p = info.focusPoint[i];
        if (!p.valid || p.rect.size.width <= 0 || p.rect.size.height <= 0)
            continue;
        // An image rectangle at (0,0) of 6000×4000 and a point at (3000,2000) of 120×80 give (0.5,
        // 0.5, 0.02, 0.02).
        const QRectF rect((p.rect.point.x - info.imageRect.point.x) / width, (p.rect.point.y - info.imageRect.point.y) / height,
                          p.rect.size.width / width, p.rect.size.height / height);
        result.m_points.append({rect, p.selected != 0, p.justFocus != 0});
    }
    return result;
}
