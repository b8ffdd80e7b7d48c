/*
 * Fills the drive-mode table. It has no 0xFFFFFFFF row and no rows for 0x03, 0x08 to 0x0F or 0x12,
 * so those codes give nothing instead of a text.
 */
#include "DriveModeTransformer.h"

DriveModeTransformer::DriveModeTransformer()
{
    // The 2-second self-timer text ends in a blank, so an exact reverse lookup must include it;
    // codeForTypedText still finds the row from "2-Sec Self-Timer".
    setPropertyDictionary({
        {0x00, QStringLiteral("Single-Frame Shooting")},
        {0x01, QStringLiteral("Continuous Shooting")},
        {0x02, QStringLiteral("Video")},
        {0x04, QStringLiteral("High-Speed Continuous Shooting")},
        {0x05, QStringLiteral("Low-Speed Continuous Shooting")},
        {0x06, QStringLiteral("Silent single shooting")},
        {0x07, QStringLiteral("10-Sec Self-Timer plus continuous shots")},
        {0x10, QStringLiteral("10-Sec Self-Timer")},
        {0x11, QStringLiteral("2-Sec Self-Timer ")},
        {0x13, QStringLiteral("Silent Single-Frame Shooting")},
        {0x14, QStringLiteral("Silent Continuous Shooting")},
    });
}
