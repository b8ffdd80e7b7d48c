#include "StagingWriter.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pieces this large go to the disk while the rest still arrives, so that the sync at the end
// has little left to wait for.
constexpr qint64 EarlyWritebackBytes = 256 * 1024;

// Writes all of `data` at the file's position; the bytes written so far are added to `*written`.
int writeAll(int fd, const char *data, qint64 size, qint64 *written)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
        *written += n;
    }
    return 0;
}

} // namespace

StagingWriter::StagingWriter(QString path, std::function<QString()> secondPath,
                             std::function<void(const QString &, const QString &)> movedOn)
    : m_path(std::move(path))
    , m_secondPath(std::move(secondPath))
    , m_movedOn(std::move(movedOn))
{
}

StagingWriter::~StagingWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool StagingWriter::needsAnotherDisk(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EROFS;
}

int StagingWriter::open()
{
    // Read as well as written: what arrived is read back if the picture has to move on.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        takeFile(fd);
        return 0;
    }
    const int error = errno;
    return needsAnotherDisk(error) ? moveOn(error) : error;
}

int StagingWriter::write(const char *data, qint64 size)
{
    const qint64 start = m_written;
    int error = m_fd < 0 ? EBADF : writeAll(m_fd, data, size, &m_written);
    if (error && needsAnotherDisk(error) && !m_moveError) {
        if (const int moved = moveOn(error))
            return moved;
        error = writeAll(m_fd, data + (m_written - start), size - (m_written - start), &m_written);
    }
    if (!error && size >= EarlyWritebackBytes)
        ::sync_file_range(m_fd, start, size, SYNC_FILE_RANGE_WRITE);
    return error;
}

int StagingWriter::finish()
{
    if (m_fd < 0)
        return EBADF;
    int error = ::fdatasync(m_fd) == 0 ? 0 : errno;
    // A disk that reports its lack of room only now: the bytes are still at hand to move on.
    if (error && needsAnotherDisk(error) && !m_moveError && moveOn(error) == 0)
        error = ::fdatasync(m_fd) == 0 ? 0 : errno;
    if (::close(m_fd) != 0 && !error)
        error = errno;
    m_fd = -1;
    return error;
}

int StagingWriter::moveOn(int error)
{
    const QString second = m_secondPath ? m_secondPath() : QString();
    if (second.isEmpty())
        return error;
    const int fd = ::open(QFile::encodeName(second).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return error;
    // What already arrived, from the first file (still readable on a full or read-only disk).
    qint64 copied = 0;
    int copyError = 0;
    char buffer[1 << 16];
    while (copied < m_written && !copyError) {
        const ssize_t n = ::pread(m_fd, buffer, size_t(qMin<qint64>(sizeof buffer, m_written - copied)), copied);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            copyError = n < 0 ? errno : EIO;
            break;
        }
        qint64 ignored = 0;
        copyError = writeAll(fd, buffer, n, &ignored);
        copied += n;
    }
    if (copyError) {
        ::close(fd);
        ::unlink(QFile::encodeName(second).constData());
        return error;
    }
    const QString first = m_path;
    if (m_fd >= 0)
        ::close(m_fd);
    takeFile(fd);
    m_path = second;
    m_moveError = error;
    if (m_movedOn)
        m_movedOn(first, second);
    ::unlink(QFile::encodeName(first).constData());   // a read-only disk keeps it; the journal names it
    return 0;
}

void StagingWriter::takeFile(int fd)
{
    m_fd = fd;
    struct stat info{};
    m_inode = ::fstat(fd, &info) == 0 ? quint64(info.st_ino) : 0;
}
