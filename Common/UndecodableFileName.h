#pragma once

#include "Error.h"

#include <QString>

// Linux gives file names as bytes. A name that is not valid UTF-8 text reaches a QString with
// U+FFFD in place of the bytes it could not read, and that text, encoded again, names another
// file or none: opening, rating, trashing or renaming through it would reach the wrong file. No
// operation is done on such a path; the user is told which file it is and to rename it. (A name
// that really holds U+FFFD cannot be told apart from one that was read lossily, so it is refused
// as well.)
class UndecodableFileName
{
public:
    static bool isUndecodable(const QString &path);
    // "“NAME” cannot be used: its name is not valid text…"; names the last component that holds
    // the unreadable bytes (a file or one of its folders).
    static Error refusal(const QString &path);
};
