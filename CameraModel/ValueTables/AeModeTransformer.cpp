/*
 * Fills the mode-dial table with one text per camera code. Codes 0x10 to 0x12 have no row, so a
 * forward lookup of them gives nothing. 0xFFFFFFFF is kept as a row that reads "unknown".
 */
#include "AeModeTransformer.h"

AeModeTransformer::AeModeTransformer()
{
    // Every code and every text here is distinct, so the duplicate checks in setPropertyDictionary
    // report nothing and each row can be found in both directions.
    setPropertyDictionary({
        {0x00, QStringLiteral("P")},
        {0x01, QStringLiteral("Tv")},
        {0x02, QStringLiteral("Av")},
        {0x03, QStringLiteral("M")},
        {0x04, QStringLiteral("Bulb")},
        {0x05, QStringLiteral("A-DEP")},
        {0x06, QStringLiteral("DEP")},
        {0x07, QStringLiteral("C")},
        {0x08, QStringLiteral("Lock")},
        {0x09, QStringLiteral("Auto")},
        {0x0A, QStringLiteral("Night Portrait")},
        {0x0B, QStringLiteral("Sports")},
        {0x0C, QStringLiteral("Portrait")},
        {0x0D, QStringLiteral("Landscape")},
        {0x0E, QStringLiteral("Close Up")},
        {0x0F, QStringLiteral("No Strobo")},
        {0x13, QStringLiteral("Creative Auto")},
        {0x14, QStringLiteral("Movie")},
        {0x15, QStringLiteral("PhotoInMovie")},
        {0x16, QStringLiteral("Scene Intelligent Auto")},
        {0x17, QStringLiteral("Night Scene")},
        {0x18, QStringLiteral("Backlit Scene")},
        {0x19, QStringLiteral("Special Scene")},
        {0x1A, QStringLiteral("Children")},
        {0x1B, QStringLiteral("Food")},
        {0x1C, QStringLiteral("Candlelight Portrait")},
        {0xFFFFFFFF, QStringLiteral("unknown")},
    });
}
