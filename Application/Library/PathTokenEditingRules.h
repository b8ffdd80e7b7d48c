#pragma once

#include <FilePathToken.h>

#include <QList>

// The template editor's rules that belong to the model: at most one counter token per
// template, when the counter controls apply, and the counter's limits for a number of digits.
class PathTokenEditingRules
{
public:
    // `existing` with `added` inserted at `index` (appended when out of range); a counter token
    // among the added ones is dropped when the template already holds one (and only the first
    // of several added counters is kept).
    static QList<FilePathToken> tokensByAdding(const QList<FilePathToken> &existing,
                                               const QList<FilePathToken> &added, qsizetype index = -1);
    // The counter settings matter only while either template holds a counter token.
    static bool counterControlsEnabled(const QList<FilePathToken> &fileTokens,
                                       const QList<FilePathToken> &folderTokens);
    // The stored initial value after the number of digits changed to `digits`: a value greater
    // than 10^digits is reset to 0 (exactly 10^digits stays).
    static qint64 counterValueAfterDigitsChange(qint64 value, int digits);
};
