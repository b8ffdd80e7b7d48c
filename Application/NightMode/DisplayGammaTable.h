#pragma once

#include <QtGlobal>
#include <vector>

// One display's colour lookup table: for evenly spaced inputs from 0 to 1, the output of each
// channel (0 to 1). The three channels have the same length, the display's own table size.
struct DisplayGammaTable
{
    quint32 displayId = 0; // the CRTC
    std::vector<float> red;
    std::vector<float> green;
    std::vector<float> blue;

    quint32 sampleCount() const { return quint32(red.size()); }
    bool operator==(const DisplayGammaTable &) const = default;
};
