/*
 * Fills the picture-style table with the built-in styles at 0x81 to 0x87, user styles at 0x21 to
 * 0x23 and computer settings at 0x41 to 0x43. There is no "unknown" row, so any other code gives
 * nothing.
 */
#include "PictureStyleTransformer.h"

PictureStyleTransformer::PictureStyleTransformer()
{
    // Row order does not affect lookups, since propertyDictionary hands rows out sorted by code.
    // "Standard " carries a trailing blank that an exact reverse lookup must match.
    setPropertyDictionary({
        {0x81, QStringLiteral("Standard ")},
        {0x82, QStringLiteral("Portrait")},
        {0x83, QStringLiteral("Landscape")},
        {0x84, QStringLiteral("Neutral")},
        {0x85, QStringLiteral("Faithful")},
        {0x86, QStringLiteral("Monochrome")},
        {0x87, QStringLiteral("Auto")},
        {0x21, QStringLiteral("User 1")},
        {0x22, QStringLiteral("User 2")},
        {0x23, QStringLiteral("User 3")},
        {0x41, QStringLiteral("Computer Setting 1")},
        {0x42, QStringLiteral("Computer Setting 2")},
        {0x43, QStringLiteral("Computer Setting 3")},
    });
}
