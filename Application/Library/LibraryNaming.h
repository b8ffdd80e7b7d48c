#pragma once

#include <QString>

// Text rules of the naming operations: the counter text and keeping rendered names inside the
// library folder.
class LibraryNaming
{
public:
    // The printf format of the counter for `digits` digits: "%.5hu" for 5.
    static QByteArray counterFormat(int digits);
    // The counter value as an unsigned 16-bit number (modulo 65536), zero-padded to `digits`.
    static QString counterText(qint64 value, int digits);
    // Every "[Counter]" of `rendered` replaced by `counterText`.
    static QString substituteCounter(const QString &rendered, const QString &counterText);

    // A rendered folder name as a relative path below the library: empty components (leading,
    // doubled or trailing separators, so no absolute path) are dropped, and components made
    // only of dots ("." and "..") become underscores, so the name never leaves the library.
    static QString safeFolderName(const QString &rendered);
    // A rendered file name as one path component: separators become underscores, and a name
    // made only of dots becomes underscores.
    static QString safeFileName(const QString &rendered);

    // Joins path components with single separators, skipping empty ones.
    static QString joinPath(const QString &a, const QString &b);
};
