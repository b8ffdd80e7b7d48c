/*
 * Fills the white-balance table. Codes 0x07, 0x0D, 0x0E and 0x11 have no row. The two top codes,
 * 0xFFFFFFFF and 0xFFFFFFFE, name image-based modes instead of an unknown value.
 */
#include "WhiteBalanceTransformer.h"

WhiteBalanceTransformer::WhiteBalanceTransformer()
{
    // "Daylight " ends in a blank, so an exact reverse lookup of "Daylight" fails and only
    // codeForTypedText finds it. Because codeFromVariant maps a signed -1 to 0xFFFFFFFF, that
    // value shows as "White balance from image coordinates".
    setPropertyDictionary({
        {0x00, QStringLiteral("Auto")},
        {0x01, QStringLiteral("Daylight ")},
        {0x02, QStringLiteral("Cloudy")},
        {0x03, QStringLiteral("Tungsten")},
        {0x04, QStringLiteral("Fluorescent")},
        {0x05, QStringLiteral("Flash")},
        {0x06, QStringLiteral("Manual")},
        {0x08, QStringLiteral("Shade")},
        {0x09, QStringLiteral("Color temperature")},
        {0x0A, QStringLiteral("Custom white balance: PC-1")},
        {0x0B, QStringLiteral("Custom white balance: PC-2")},
        {0x0C, QStringLiteral("Custom white balance: PC-3")},
        {0x0F, QStringLiteral("Manual 2")},
        {0x10, QStringLiteral("Manual 3")},
        {0x12, QStringLiteral("Manual 4")},
        {0x13, QStringLiteral("Manual 5")},
        {0x14, QStringLiteral("Custom white balance: PC-4")},
        {0x15, QStringLiteral("Custom white balance: PC-5")},
        {0xFFFFFFFF, QStringLiteral("White balance from image coordinates")},
        {0xFFFFFFFE, QStringLiteral("White balance from another image")},
    });
}
