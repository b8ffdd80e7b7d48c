/*
 * Pure functions over token lists that the template editor calls: adding tokens while keeping at
 * most one counter across the existing and added tokens, deciding whether the counter controls are
 * enabled from both templates, and adjusting the stored counter start value when the digit count
 * changes.
 */
#include "PathTokenEditingRules.h"

#include <cmath>

static bool holdsCounter(const QList<FilePathToken> &tokens)
{
    return std::any_of(tokens.cbegin(), tokens.cend(),
                       [](const FilePathToken &t) { return t.type() == FilePathToken::CounterTokenType; });
}

QList<FilePathToken> PathTokenEditingRules::tokensByAdding(const QList<FilePathToken> &existing,
                                                           const QList<FilePathToken> &added, qsizetype index)
{
    // Seeded from `existing` and then set by the first added counter, so any later counter in
    // `added` is skipped too.
    bool hasCounter = holdsCounter(existing);
    QList<FilePathToken> kept;
    for (const FilePathToken &token : added) {
        if (token.type() == FilePathToken::CounterTokenType) {
            if (hasCounter)
                continue;
            hasCounter = true;
        }
        kept.append(token);
    }
    QList<FilePathToken> result = existing;
    // For example, with three existing tokens an index of 7 or -1 becomes 3, and the tokens are
    // appended.
    if (index < 0 || index > result.size())
        index = result.size();
    // Inserting at index + i keeps the added tokens in their order: at index 1, A and B give
    // existing[0], A, B, existing[1].
    for (qsizetype i = 0; i < kept.size(); ++i)
        result.insert(index + i, kept[i]);
    return result;
}

bool PathTokenEditingRules::counterControlsEnabled(const QList<FilePathToken> &fileTokens,
                                                   const QList<FilePathToken> &folderTokens)
{
    return holdsCounter(fileTokens) || holdsCounter(folderTokens);
}

qint64 PathTokenEditingRules::counterValueAfterDigitsChange(qint64 value, int digits)
{
    // Compared as doubles, so with 2 digits 100 stays and 101 becomes 0.
    return double(value) > std::pow(10.0, digits) ? 0 : value;
}
