#pragma once

#include "ShotSettings.h"

#include <QList>
#include <cstdint>
#include <optional>
#include <vector>

// The AF information of a Canon maker note in the layout of tags 0x0026 and 0x003C (an array of
// 16-bit values): record size in bytes, AF area mode, number of points, number of valid points,
// Canon image size, AF image size, then per point the area widths, heights, x and y positions
// (signed, relative to the image centre, y upwards), and the bit masks of the points in focus,
// the selected points and the points that cannot be used.
struct CanonAfInfo
{
    struct Point
    {
        int width = 0;
        int height = 0;
        int x = 0; // centre, relative to the image centre, to the right
        int y = 0; // centre, relative to the image centre, upwards
        bool inFocus = false;
        bool selected = false;
    };

    int areaMode = 2; // 0 manual focus, 2 single point, 4 automatic selection
    int validPoints = 0;
    int canonImageWidth = 0;
    int canonImageHeight = 0;
    int afImageWidth = 0;
    int afImageHeight = 0;
    QList<Point> points;

    std::vector<uint16_t> encode() const;
    static std::optional<CanonAfInfo> decode(const std::vector<uint16_t> &values);
    // The older record of tag 0x0012 (EOS 350D, 20D, 30D, 5D and others): number of points,
    // number of valid points, Canon image size, AF image size, one AF area size for every point,
    // the x and the y positions (signed, same axes as above), then the in-focus mask. It does
    // not say how the points were chosen nor which were selected.
    static std::optional<CanonAfInfo> decodeOlderRecord(const std::vector<uint16_t> &values);

    // The simulated camera's nine points (a diamond around the centre) for a shot.
    static CanonAfInfo forShot(const ShotSettings &settings);
};
