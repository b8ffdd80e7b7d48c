/*
 * Fills a FileStamp from stat(); when stat fails, as it does for a missing file, the default stamp
 * comes back.
 */
#include "FileStamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp FileStamp::of(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    FileStamp stamp;
    stamp.size = qint64(status.st_size);
    // For example, 3 s and 500 ns give 3000000500.
    stamp.modifiedNanoseconds = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changedNanoseconds = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    stamp.inode = quint64(status.st_ino);
    return stamp;
}
