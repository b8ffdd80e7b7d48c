#pragma once

#include "Error.h"

#include <QString>

// Gives a finished recording its movie name: the temporary file beside it becomes `.mov`, or
// the next free name when that one is taken; a file already there is never replaced.
class RecordedMoviePlacement
{
public:
    // The new path, or empty with `error` set.
    static QString place(const QString &temporaryPath, Error &error);
};
