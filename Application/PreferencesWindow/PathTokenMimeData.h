#pragma once

#include <FilePathToken.h>

#include <QList>

class QMimeData;

// Tokens dragged between the template fields and the token palette travel as their field texts
// (kinds are recovered from the texts, as when a template is loaded).
class PathTokenMimeData
{
public:
    static QString mimeType();
    // A new mime-data object (the caller owns it) carrying the tokens.
    static QMimeData *mimeDataWithTokens(const QList<FilePathToken> &tokens);
    // The tokens carried by `data`; plain text becomes one literal-or-kind token per line.
    static QList<FilePathToken> tokensFromMimeData(const QMimeData *data);
    static bool canDecode(const QMimeData *data);
};
