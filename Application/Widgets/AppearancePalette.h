#pragma once

#include <QPalette>

// The application's colours. Dark neutral is a grey palette without a colour cast (highlights
// included), so that pictures are judged against neutral surroundings; System gives the desktop
// style's own colours back.
class AppearancePalette
{
public:
    // 0 System, 1 Dark neutral (the values of the "Appearance" preference); other values are
    // taken as Dark neutral.
    static void apply(int appearance);
    static QPalette darkNeutralPalette();
};
