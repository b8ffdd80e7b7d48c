/*
 * Fills the metering-mode table. Codes 0x00 and 0x02 have no row and give nothing, while
 * 0xFFFFFFFF reads "unknown".
 */
#include "MeteringModeTransformer.h"

MeteringModeTransformer::MeteringModeTransformer()
{
    setPropertyDictionary({
        {0x01, QStringLiteral("Spot Metering")},
        {0x03, QStringLiteral("Evaluative Metering")},
        {0x04, QStringLiteral("Partial Metering")},
        {0x05, QStringLiteral("Center-Weighted Average Metering")},
        {0xFFFFFFFF, QStringLiteral("unknown")},
    });
}
