/*
 * Fills the live-view autofocus table with three camera codes, the 0x555 row that ManualModeCode
 * names, and 0xFFFFFFFF as "unknown".
 */
#include "EvfAfModeTransformer.h"

EvfAfModeTransformer::EvfAfModeTransformer()
{
    setPropertyDictionary({
        {0x00, QStringLiteral("Quick Mode")},
        {0x01, QStringLiteral("Live Mode")},
        {0x02, QStringLiteral("Live Face Mode")},
        {0x555, QStringLiteral("Manual Mode")},
        {0xFFFFFFFF, QStringLiteral("unknown")},
    });
}
