#pragma once

#include <QString>
#include <QtGlobal>

// What tells one version of a file from another without reading it: its size, modification and
// change times (nanoseconds) and inode. A program that saves over a picture, in place or by
// writing a new file and renaming it over the old one, changes at least one of them. A file
// that is not there has the default stamp.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNanoseconds = 0;
    qint64 changedNanoseconds = 0;
    quint64 inode = 0;

    // Reads the file system; may block on a stalled network share, so workers call it.
    static FileStamp of(const QString &path);
    bool exists() const { return size >= 0; }
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
