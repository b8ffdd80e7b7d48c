/*
 * Fills the bracketing-mode table with three codes: 0 for unavailable, 1 for aperture and 2 for
 * shutter speed.
 */
#include "ExposureBracketingModeTransformer.h"

ExposureBracketingModeTransformer::ExposureBracketingModeTransformer()
{
    setPropertyDictionary({
        {0x00, QStringLiteral("Unavailable")},
        {0x01, QStringLiteral("Aperture")},
        {0x02, QStringLiteral("Shutter speed")},
    });
}
