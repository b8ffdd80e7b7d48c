/*
 * Turns the text of the "focusinfo" setting into an EdsFocusInfo. The frame size and the point
 * list are both required. Each point is moved from centre-based, y-up coordinates to a rectangle
 * measured from the frame's top-left corner. The select list marks points by their position in the
 * list.
 */
#include "GPhoto2FocusInfo.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>

bool GPhoto2FocusInfo::parse(const QString &text, EdsFocusInfo *info)
{
    std::memset(info, 0, sizeof *info);
    static const QRegularExpression frame(QStringLiteral("(?:^|,)size=(\\d+)x(\\d+)"));
    static const QRegularExpression pointList(QStringLiteral("points=\\{((?:\\{[^{}]*\\},?)*)\\}"));
    static const QRegularExpression point(QStringLiteral("\\{(-?\\d+),(-?\\d+),(\\d+),(\\d+)\\}"));
    static const QRegularExpression selection(QStringLiteral("select=\\{([\\d,]*)\\}"));
    const auto size = frame.match(text);
    const auto points = pointList.match(text);
    if (!size.hasMatch() || !points.hasMatch())
        return false;
    const int width = size.captured(1).toInt();
    const int height = size.captured(2).toInt();
    if (width <= 0 || height <= 0)
        return false;
    int count = 0;
    // At most 128 points are kept; any further entries are ignored.
    for (auto it = point.globalMatch(points.captured(1)); it.hasNext() && count < 128; ++count) {
        const auto m = it.next();
        const int x = m.captured(1).toInt();
        const int y = m.captured(2).toInt();
        const int w = m.captured(3).toInt();
        const int h = m.captured(4).toInt();
        EdsFocusPoint &out = info->focusPoint[count];
        out.valid = w > 0 && h > 0 ? 1 : 0;
        // For a 6000x4000 frame, the point {-100,200,60,80} gets left 3000 - 100 - 30 = 2870 and
        // top 2000 - 200 - 40 = 1760.
        out.rect.point.x = EdsInt32(std::lround(width / 2.0 + x - w / 2.0));
        out.rect.point.y = EdsInt32(std::lround(height / 2.0 - y - h / 2.0));
        out.rect.size.width = w;
        out.rect.size.height = h;
    }
    // A point list that is present but empty counts as no focus information.
    if (count == 0) {
        std::memset(info, 0, sizeof *info);
        return false;
    }
    info->imageRect = {{0, 0}, {width, height}};
    info->pointNumber = EdsUInt32(count);
    const auto selected = selection.match(text);
    // A missing select list leaves no point selected. Indexes outside the kept points are skipped.
    for (const QString &index : selected.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int i = index.toInt(); i >= 0 && i < count)
            info->focusPoint[i].selected = 1;
    return true;
}
