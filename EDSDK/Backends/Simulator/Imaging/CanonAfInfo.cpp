/*
 * Converts AF information to and from the flat 16-bit array of a Canon maker-note AF record, reads
 * the older record layout, and builds the nine-point layout of a simulated shot. encode writes the
 * header, the per-point arrays and the bit masks, then fills in the byte size. The two decoders
 * check the point count and the array length before indexing. forShot turns the shot's AF mode and
 * point choices into the area mode and the per-point flags.
 */
#include "CanonAfInfo.h"

#include <algorithm>
#include <cmath>

std::vector<uint16_t> CanonAfInfo::encode() const
{
    const size_t n = size_t(points.size());
    // One 16-bit word per bit mask for every 16 points, for example 9 points need 1 word and 17
    // points need 2.
    const size_t masks = (n + 15) / 16;
    std::vector<uint16_t> v;
    v.reserve(8 + 4 * n + 3 * masks);
    v.push_back(0); // size, filled in below
    v.push_back(uint16_t(areaMode));
    v.push_back(uint16_t(n));
    v.push_back(uint16_t(validPoints));
    v.push_back(uint16_t(canonImageWidth));
    v.push_back(uint16_t(canonImageHeight));
    v.push_back(uint16_t(afImageWidth));
    v.push_back(uint16_t(afImageHeight));
    for (const Point &p : points) v.push_back(uint16_t(p.width));
    for (const Point &p : points) v.push_back(uint16_t(p.height));
    // Positions are stored as signed 16-bit values, so -5 becomes 0xFFFB; decode reads them back
    // through int16_t.
    for (const Point &p : points) v.push_back(uint16_t(int16_t(p.x)));
    for (const Point &p : points) v.push_back(uint16_t(int16_t(p.y)));
    // Point m*16+b goes to bit b of word m; the unused high bits of the last word stay zero.
    const auto pushMask = [&](auto flag) {
        for (size_t m = 0; m < masks; ++m) {
            uint16_t bits = 0;
            for (size_t b = 0; b < 16 && m * 16 + b < n; ++b)
                if (flag(points[qsizetype(m * 16 + b)]))
                    bits |= uint16_t(1u << b);
            v.push_back(bits);
        }
    };
    pushMask([](const Point &p) { return p.inFocus; });
    pushMask([](const Point &p) { return p.selected; });
    // The third mask, for points that cannot be used, is always all zero here.
    pushMask([](const Point &) { return false; });
    // The size is in bytes, two per value: 9 points give 8+36+3 = 47 values, so 94.
    v[0] = uint16_t(v.size() * 2);
    return v;
}

std::optional<CanonAfInfo> CanonAfInfo::decode(const std::vector<uint16_t> &values)
{
    if (values.size() < 8)
        return std::nullopt;
    const size_t n = values[2];
    const size_t masks = (n + 15) / 16;
    // The per-point arrays and the in-focus and selected masks must be there; the size field
    // must not claim less than that.
    const size_t needed = 8 + 4 * n + 2 * masks;
    // A size field of 0 is not checked against the needed length; a record with no points is
    // refused.
    if (n == 0 || values.size() < needed || (values[0] != 0 && values[0] / 2 < needed))
        return std::nullopt;

    CanonAfInfo info;
    info.areaMode = values[1];
    // The valid count is capped at the point count, so it can never exceed the points decoded.
    info.validPoints = std::min<int>(values[3], int(n));
    info.canonImageWidth = values[4];
    info.canonImageHeight = values[5];
    info.afImageWidth = values[6];
    info.afImageHeight = values[7];
    const auto bit = [&](size_t maskStart, size_t i) { return (values[maskStart + i / 16] >> (i % 16)) & 1; };
    for (size_t i = 0; i < n; ++i) {
        Point p;
        p.width = values[8 + i];
        p.height = values[8 + n + i];
        p.x = int16_t(values[8 + 2 * n + i]);
        p.y = int16_t(values[8 + 3 * n + i]);
        p.inFocus = bit(8 + 4 * n, i);
        p.selected = bit(8 + 4 * n + masks, i);
        info.points.append(p);
    }
    return info;
}

std::optional<CanonAfInfo> CanonAfInfo::decodeOlderRecord(const std::vector<uint16_t> &values)
{
    if (values.size() < 8)
        return std::nullopt;
    const size_t n = values[0];
    // This layout has six header values, then one shared width and height, the x and y arrays, and
    // only the in-focus mask.
    const size_t needed = 8 + 2 * n + (n + 15) / 16;
    if (n == 0 || values.size() < needed)
        return std::nullopt;

    CanonAfInfo info;
    info.validPoints = std::min<int>(values[1], int(n));
    info.canonImageWidth = values[2];
    info.canonImageHeight = values[3];
    info.afImageWidth = values[4];
    info.afImageHeight = values[5];
    for (size_t i = 0; i < n; ++i) {
        Point p;
        // Every point takes the same area size; areaMode keeps its default of 2 and no point is
        // marked selected.
        p.width = values[6];
        p.height = values[7];
        p.x = int16_t(values[8 + i]);
        p.y = int16_t(values[8 + n + i]);
        p.inFocus = (values[8 + 2 * n + i / 16] >> (i % 16)) & 1;
        info.points.append(p);
    }
    return info;
}

CanonAfInfo CanonAfInfo::forShot(const ShotSettings &settings)
{
    const int w = settings.pictureWidth;
    const int h = settings.pictureHeight;
    // Centre, the inner diamond, then the outer points, as fractions of the picture.
    const struct { double x, y; } layout[] = {
        {0, 0}, {0, 0.16}, {0.12, 0}, {0, -0.16}, {-0.12, 0}, {-0.26, 0.1}, {0.26, 0.1}, {0.26, -0.1}, {-0.26, -0.1},
    };
    CanonAfInfo info;
    const bool manualFocus = settings.afMode == 3;
    // A negative selected point means the camera chose the points itself.
    const bool automatic = settings.selectedAfPoint < 0;
    info.areaMode = manualFocus ? 0 : automatic ? 4 : 2;
    info.canonImageWidth = info.afImageWidth = w;
    info.canonImageHeight = info.afImageHeight = h;
    // The area is 2.5% of the width and 3.5% of the height, at least 1 pixel; a 640-pixel width
    // gives 16.
    const int pointWidth = std::max(1, int(std::lround(w * 0.025)));
    const int pointHeight = std::max(1, int(std::lround(h * 0.035)));
    for (int i = 0; i < int(std::size(layout)); ++i) {
        Point p;
        p.width = pointWidth;
        p.height = pointHeight;
        p.x = int(std::lround(layout[i].x * w));
        // y is positive upwards, as in the record: point 1 on a 426-pixel height lands at
        // lround(68.16) = 68.
        p.y = int(std::lround(layout[i].y * h));
        // In manual focus no point is selected or in focus; automatic selection marks all nine as
        // selected.
        p.selected = !manualFocus && (automatic || i == settings.selectedAfPoint);
        p.inFocus = !manualFocus && i == settings.inFocusAfPoint;
        info.points.append(p);
    }
    info.validPoints = int(info.points.size());
    return info;
}
