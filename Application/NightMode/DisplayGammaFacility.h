#pragma once

#include "DisplayGammaTable.h"

#include <QList>
#include <QString>

// Reads and writes the colour lookup tables of every display of the desktop. Called on the
// main thread only; every call returns at once (no waiting for the user or the screens).
class DisplayGammaFacility
{
public:
    virtual ~DisplayGammaFacility() = default;

    // Empty when the tables can be changed; otherwise why not, in words for the user (a
    // Wayland session, no X display, an X server without RandR, no display with a table).
    virtual QString unavailableReason() const = 0;

    // Names the desktop the tables belong to (":0"), so that saved tables go back to it.
    virtual QString desktopName() const = 0;

    // The current table of every display (every CRTC of every screen, each with its own table
    // size); a display whose table cannot be read is left out.
    virtual QList<DisplayGammaTable> readTables() = 0;

    // Writes one display's table; false when the display is gone or takes another table size.
    virtual bool writeTable(const DisplayGammaTable &table) = 0;
};
