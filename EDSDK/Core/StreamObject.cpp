/*
 * Provides the memory and file streams. The memory stream appends to a QByteArray under a mutex.
 * The file stream wraps a POSIX descriptor: it opens without blocking and keeps only regular files
 * and character devices. It writes in a loop until all bytes are out, starts disk writeback early
 * for large pieces, and syncs data at flush and at destruction if anything was written. Progress
 * has its own mutex, separate from each stream's data lock.
 */
#include "StreamObject.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 EarlyWritebackBytes = 256 * 1024;
}

void StreamObject::setProgress(const Progress &progress)
{
    std::lock_guard lock(m_progressMutex);
    m_progress = progress;
}

StreamObject::Progress StreamObject::progress() const
{
    std::lock_guard lock(m_progressMutex);
    return m_progress;
}

MemoryStreamObject::MemoryStreamObject(qint64 capacity)
{
    // The reservation is capped at 64 MiB, so a large announced capacity is not allocated up
    // front, and a negative one reserves nothing.
    m_data.reserve(qMax<qint64>(0, qMin<qint64>(capacity, 64 * 1024 * 1024)));
}

EdsError MemoryStreamObject::write(const char *data, qint64 size)
{
    std::lock_guard lock(m_mutex);
    m_data.append(data, size);
    return EDS_ERR_OK;
}

EdsError MemoryStreamObject::replaceContent(const QByteArray &data)
{
    std::lock_guard lock(m_mutex);
    m_data = data;
    return EDS_ERR_OK;
}

EdsError MemoryStreamObject::length(EdsUInt64 *length) const
{
    std::lock_guard lock(m_mutex);
    *length = EdsUInt64(m_data.size());
    return EDS_ERR_OK;
}

EdsError MemoryStreamObject::pointer(EdsVoid **pointer)
{
    std::lock_guard lock(m_mutex);
    *pointer = m_data.data(); // valid until the stream is written again or released
    return EDS_ERR_OK;
}

EdsError MemoryStreamObject::readAll(QByteArray *data) const
{
    std::lock_guard lock(m_mutex);
    *data = m_data;
    return EDS_ERR_OK;
}

// Out-of-space errors become disk-full, missing path parts become not-found, and permission or
// read-only errors become open errors. EIO becomes an I/O error, and any other errno gives the
// caller's fallback.
EdsError FileStreamObject::errorFromErrno(int error, EdsError otherwise)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return EDS_ERR_FILE_DISK_FULL_ERROR;
    case ENOENT:
    case ENOTDIR: return EDS_ERR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return EDS_ERR_FILE_OPEN_ERROR;
    case EIO: return EDS_ERR_FILE_IO_ERROR;
    default: return otherwise;
    }
}

FileStreamObject::FileStreamObject(const QString &path, EdsFileCreateDisposition disposition, EdsAccess access,
                                   EdsError *error)
    : m_path(path)
{
    int flags = O_CLOEXEC;
    switch (access) {
    case kEdsAccess_Read: flags |= O_RDONLY; break;
    case kEdsAccess_Write: flags |= O_WRONLY; break;
    case kEdsAccess_ReadWrite: flags |= O_RDWR; break;
    default: *error = EDS_ERR_INVALID_PARAMETER; return;
    }
    // CreateAlways needs write access; it creates the file or truncates an existing one to zero.
    if (disposition == kEdsFileCreateDisposition_CreateAlways) {
        if (access == kEdsAccess_Read) {
            *error = EDS_ERR_INVALID_PARAMETER;
            return;
        }
        flags |= O_CREAT | O_TRUNC;
    } else if (disposition != kEdsFileCreateDisposition_OpenExisting) {
        *error = EDS_ERR_INVALID_PARAMETER;
        return;
    }
    // Opened without waiting (a FIFO would wait for a writer), then only a regular file or a
    // device such as /dev/null is kept: a FIFO, a socket or a folder is no picture file.
    m_fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK, 0644);
    if (m_fd < 0) {
        *error = errorFromErrno(errno, EDS_ERR_FILE_OPEN_ERROR);
        return;
    }
    struct stat status;
    if (::fstat(m_fd, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISCHR(status.st_mode))) {
        ::close(m_fd);
        // m_fd is reset to -1 so the destructor neither syncs nor closes it again.
        m_fd = -1;
        *error = EDS_ERR_FILE_OPEN_ERROR;
        return;
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    *error = EDS_ERR_OK;
}

FileStreamObject::~FileStreamObject()
{
    if (m_fd < 0)
        return;
    if (m_written)
        ::fdatasync(m_fd); // what was written reaches the disk before the stream goes
    ::close(m_fd);
}

EdsError FileStreamObject::write(const char *data, qint64 size)
{
    std::lock_guard lock(m_mutex);
    // The stream is marked written even if this write then fails, so flush and the destructor
    // still sync.
    m_written = true;
    // start is the offset before writing and names the range for early writeback. If lseek fails
    // with -1, early writeback is skipped.
    const off_t start = ::lseek(m_fd, 0, SEEK_CUR);
    const qint64 total = size;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errorFromErrno(errno, EDS_ERR_FILE_WRITE_ERROR);
        }
        // A zero-byte result would loop forever, so it counts as a failure.
        if (written == 0)
            return EDS_ERR_FILE_WRITE_ERROR;
        data += written;
        size -= written;
    }
    // The disk starts on what arrived while the rest is still coming, so that the flush at the
    // end has little left to wait for. Small pieces are left to the flush.
    if (start >= 0 && total >= EarlyWritebackBytes)
        ::sync_file_range(m_fd, start, total, SYNC_FILE_RANGE_WRITE);
    return EDS_ERR_OK;
}

EdsError FileStreamObject::flush()
{
    std::lock_guard lock(m_mutex);
    if (!m_written)
        return EDS_ERR_OK;
    // EINVAL and EROFS mean the descriptor cannot be synced, as with a character device, so they
    // are not failures.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return errorFromErrno(errno, EDS_ERR_FILE_WRITE_ERROR);
    return EDS_ERR_OK;
}

EdsError FileStreamObject::replaceContent(const QByteArray &data)
{
    {
        std::lock_guard lock(m_mutex);
        // The file is emptied and the position moved back to 0, then write, which takes the lock
        // again, stores the new content.
        if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) < 0)
            return errorFromErrno(errno, EDS_ERR_FILE_WRITE_ERROR);
    }
    return write(data.constData(), data.size());
}

EdsError FileStreamObject::length(EdsUInt64 *length) const
{
    std::lock_guard lock(m_mutex);
    struct stat info {};
    if (::fstat(m_fd, &info) != 0)
        return EDS_ERR_FILE_IO_ERROR;
    *length = EdsUInt64(info.st_size);
    return EDS_ERR_OK;
}

EdsError FileStreamObject::pointer(EdsVoid **)
{
    return EDS_ERR_NOT_SUPPORTED;
}

EdsError FileStreamObject::readAll(QByteArray *data) const
{
    std::lock_guard lock(m_mutex);
    data->clear();
    char buffer[64 * 1024];
    // pread from offset 0 reads the whole file without moving the write position. It stops at end
    // of file, and on EINTR it retries the same offset.
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errorFromErrno(errno, EDS_ERR_FILE_READ_ERROR);
        }
        if (got == 0)
            return EDS_ERR_OK;
        data->append(buffer, got);
        offset += got;
    }
}
