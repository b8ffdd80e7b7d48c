#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a camera model keeps of its exposure-bracketing series besides its observable state:
// which series it started last (only that one's notices count), and the pictures still to be
// checked against their planned exposures. Main thread.
struct ExposureBracketingRun
{
    // The series started last and not yet finished (null: none). The values to put back are
    // saved only when this is null, so a series started over keeps the first start's values.
    const void *series = nullptr;

    struct PendingCheck
    {
        QVariantMap planned;
        int filesLeft = 0;
        QString mismatch;
    };
    QList<PendingCheck> checks;  // frames taken whose pictures have not all arrived
    QStringList arrivedFiles;    // pictures that arrived before their frame's notice
    int numOfFailedShots = 0;
    int numOfMismatchedShots = 0;
};
