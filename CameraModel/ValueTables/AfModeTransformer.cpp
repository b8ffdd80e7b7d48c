/*
 * Fills the autofocus-mode table with four camera codes plus 0xFFFFFFFF as the "unknown" row; any
 * other code has no text.
 */
#include "AfModeTransformer.h"

AfModeTransformer::AfModeTransformer()
{
    setPropertyDictionary({
        {0x00, QStringLiteral("One-Shot AF")},
        {0x01, QStringLiteral("AI Servo AF")},
        {0x02, QStringLiteral("AI Focus AF")},
        {0x03, QStringLiteral("Manual Focus")},
        {0xFFFFFFFF, QStringLiteral("unknown")},
    });
}
