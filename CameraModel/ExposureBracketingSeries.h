#pragma once

#include "EDSDK.h"

#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The rules of an exposure-bracketing series, apart from any camera: which quantity may be
// varied in an AE mode, which increments the camera's exposure steps allow, how many places of
// the camera's list of allowed values one increment spans, and the exposures of a series.
// An exposure is a map with "av" and/or "tv" (camera codes).
class ExposureBracketingSeries
{
public:
    enum Mode { Unavailable = 0, Aperture = 1, ShutterSpeed = 2 };
    static const QString AvKey; // "av"
    static const QString TvKey; // "tv"

    // The modes an AE mode allows (M: shutter speed, aperture; Av: aperture; Tv: shutter speed;
    // any other: none) and the mode that follows from `currentMode` (M keeps a chosen mode and
    // takes shutter speed for none; the others take their only mode, or none).
    static QList<int> possibleModes(int aeMode);
    static int modeFor(int aeMode, int currentMode);

    // The increments (0 = 1/3 EV ... 7 = 2 EV) of a camera in thirds or halves of a stop.
    static QList<int> possibleIncrements(bool thirds);
    // Places in the allowed list one increment spans; 0: the increment cannot be used.
    static int indexesPerIncrementStep(int increment, bool thirds);

    // The exposures of `numOfShots` shots around the current value of the varied quantity, in
    // the order of the allowed list; those that fall outside the list are left out. Empty when
    // the mode is unavailable, the current value is not in its list, `numOfShots` is below 2
    // or `step` is 0. The other quantity is added unchanged when it has a value.
    static QVariantList values(int mode, int step, int numOfShots, const QVariant &tv, const QVariant &tvPossibleValues,
                               const QVariant &av, const QVariant &avPossibleValues);

    // Texts of the codes as the settings show them ("1/60", "5.6"); an unknown code as its
    // hexadecimal number. An exposure as "1/60, f/5.6" (the parts it has).
    static QString tvText(const QVariant &tv);
    static QString avText(const QVariant &av);
    static QString describe(const QVariantMap &exposure);
};
