/*
 * Fills the bracketing-increment table with the consecutive codes 0 to 7, which rise by thirds and
 * halves of a stop from 1/3 EV to 2 EV. There is no "unknown" row, so any other code gives
 * nothing.
 */
#include "ExposureBracketingIncrementTransformer.h"

ExposureBracketingIncrementTransformer::ExposureBracketingIncrementTransformer()
{
    setPropertyDictionary({
        {0x00, QStringLiteral("1/3 EV")},
        {0x01, QStringLiteral("1/2 EV")},
        {0x02, QStringLiteral("2/3 EV")},
        {0x03, QStringLiteral("1 EV")},
        {0x04, QStringLiteral("1 1/3 EV")},
        {0x05, QStringLiteral("1 1/2 EV")},
        {0x06, QStringLiteral("1 2/3 EV")},
        {0x07, QStringLiteral("2 EV")},
    });
}
