/*
 * Backs FFmpeg's AVIO output with a raw file descriptor: writePacket and seek are the callbacks
 * through which the muxer reaches the file. flush keeps bytesAhead of disk reserved past the
 * current end, first with fallocate and FALLOC_FL_KEEP_SIZE, and where that is unsupported in an
 * unlinked companion file of zeros, which writePacket shrinks when a real write meets a full disk.
 * clearError releases that room and lets the context write again; close truncates the file to its
 * size to free the blocks reserved beyond it.
 */
#include "MovieOutputFile.h"

#include <QCoreApplication>
#include <QFile>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
// Size of the AVIO buffer, the chunk size for zero-filling the room file, and the slack
// giveBackRoom frees.
constexpr int BufferSize = 64 * 1024;
std::atomic<bool> reservationsUnsupportedForTesting{false};
}

void MovieOutputFile::setReservationsUnsupportedForTesting(bool unsupported)
{
    reservationsUnsupportedForTesting = unsupported;
}

MovieOutputFile::~MovieOutputFile()
{
    close(nullptr);
}

bool MovieOutputFile::open(const QString &path, QString *error)
{
    m_path = path;
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        if (error)
            *error = failureText(errno);
        return false;
    }
    auto *buffer = static_cast<unsigned char *>(av_malloc(BufferSize));
    // The context owns no file: opaque is this, so both callbacks reach m_fd; write flag 1 and no
    // read callback make it output-only. The buffer is freed in close.
    m_io = avio_alloc_context(buffer, BufferSize, 1, this, nullptr, &MovieOutputFile::writePacket,
                              &MovieOutputFile::seek);
    m_io->seekable = AVIO_SEEKABLE_NORMAL;
    return true;
}

int MovieOutputFile::writePacket(void *opaque, uint8_t *data, int size)
{
    auto *self = static_cast<MovieOutputFile *>(opaque);
    int written = 0;
    // Loops because write may take only part of the buffer; EINTR retries without counting
    // anything.
    while (written < size) {
        const ssize_t n = ::write(self->m_fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        // Space kept in a file of its own is used up first, as space reserved beyond the end
        // would be: the write goes through and the next reservation finds the disk full.
        if (n <= 0 && (n == 0 || errno == ENOSPC || errno == EDQUOT) && self->giveBackRoom(size - written))
            continue;
        if (n <= 0) {
            // A write of zero bytes is reported as a full disk; m_writeError keeps the errno for
            // failureText, as FFmpeg only sees the negated code.
            self->m_writeError = n < 0 ? errno : ENOSPC;
            return AVERROR(self->m_writeError);
        }
        written += int(n);
    }
    return written;
}

int64_t MovieOutputFile::seek(void *opaque, int64_t offset, int whence)
{
    auto *self = static_cast<MovieOutputFile *>(opaque);
    // AVSEEK_SIZE asks for the file size rather than a move; fstat answers it without changing the
    // position.
    if (whence == AVSEEK_SIZE) {
        struct stat info;
        return ::fstat(self->m_fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a hint bit, masked off so lseek gets a plain whence.
    const off_t position = ::lseek(self->m_fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

bool MovieOutputFile::flush(int64_t bytesAhead, QString *error)
{
    avio_flush(m_io);
    if (m_io->error < 0 || m_writeError) {
        if (error)
            *error = failureText(m_writeError ? m_writeError : EIO);
        return false;
    }
    const int64_t end = avio_tell(m_io);
    // Room already written into the companion file counts as reserved as long as it covers
    // bytesAhead.
    const bool roomEnough = m_roomFd >= 0 && m_roomSize >= bytesAhead;
    if (!m_canReserve || end + bytesAhead <= m_reservedUpTo || roomEnough)
        return true;
    // Reserve in steps of a quarter more, so that this is rare.
    const int64_t more = bytesAhead + bytesAhead / 4;
    const int result = m_roomFd >= 0 ? growRoom(more) : reserveBeyondTheEnd(end, more);
    if (result == 0)
        return true;
    if (result == ENOSPC || result == EDQUOT || result == EFBIG) {
        if (error)
            *error = failureText(result);
        return false;
    }
    // Nowhere to keep space: a full disk shows as a failed write instead.
    m_canReserve = false;
    return true;
}

int MovieOutputFile::reserveBeyondTheEnd(int64_t end, int64_t bytes)
{
    // fallocate starts at m_reservedUpTo, so only the part not yet reserved is asked for. Example:
    // reserved to 12 MB, end 11.5 MB, bytes 1.25 MB gives upTo 12.75 MB and a request of 0.75 MB.
    const int64_t upTo = end + bytes;
    int result = 0;
    if (reservationsUnsupportedForTesting) {
        result = EOPNOTSUPP;
    } else {
        while (::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, off_t(m_reservedUpTo), off_t(upTo - m_reservedUpTo)) != 0) {
            if (errno != EINTR) {
                result = errno;
                break;
            }
        }
    }
    if (result == 0) {
        m_reservedUpTo = upTo;
        return 0;
    }
    if (result == ENOSPC || result == EDQUOT || result == EFBIG)
        return result;
    // The file system keeps nothing beyond a file's end: the space goes into a file of its own,
    // unlinked at once, so that nothing is left of it whatever happens to this process.
    const QByteArray room = QFile::encodeName(m_path + QStringLiteral(".room"));
    m_roomFd = ::open(room.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_roomFd < 0)
        return errno;
    ::unlink(room.constData());
    return growRoom(bytes);
}

int MovieOutputFile::growRoom(int64_t size)
{
    // Written out, as on such file systems only written bytes hold clusters.
    static const std::vector<char> zeros(BufferSize, 0);
    while (m_roomSize < size) {
        const ssize_t n = ::pwrite(m_roomFd, zeros.data(), size_t(std::min<int64_t>(BufferSize, size - m_roomSize)),
                                   off_t(m_roomSize));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        m_roomSize += n;
    }
    return 0;
}

bool MovieOutputFile::giveBackRoom(int64_t bytes)
{
    if (m_roomFd < 0 || m_roomSize == 0)
        return false;
    // Frees one BufferSize more than the failed write needs, clamped at 0. Example: room 1,310,720
    // and bytes 4,096 leave 1,241,088.
    m_roomSize = std::max<int64_t>(0, m_roomSize - bytes - BufferSize);
    return ::ftruncate(m_roomFd, off_t(m_roomSize)) == 0;
}

void MovieOutputFile::releaseRoom()
{
    if (m_roomFd < 0)
        return;
    (void)::ftruncate(m_roomFd, 0);
    ::close(m_roomFd);
    m_roomFd = -1;
    m_roomSize = 0;
}

void MovieOutputFile::clearError()
{
    releaseRoom();
    // Resetting the context's error field lets avio write again, as it skips writes while that
    // field is set.
    m_io->error = 0;
    m_writeError = 0;
}

bool MovieOutputFile::close(QString *error)
{
    bool ok = true;
    if (m_io) {
        avio_flush(m_io);
        if (m_io->error < 0 || m_writeError) {
            ok = false;
            if (error)
                *error = failureText(m_writeError ? m_writeError : EIO);
        }
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    releaseRoom();
    if (m_fd >= 0) {
        struct stat info;
        // st_size never counts blocks kept with KEEP_SIZE, so truncating to it keeps the data and
        // frees only those blocks.
        if (m_reservedUpTo > 0 && ::fstat(m_fd, &info) == 0)
            (void)::ftruncate(m_fd, info.st_size);   // gives the space ahead back
        // A close error is reported only when nothing failed before, so the first message stands.
        if (::close(m_fd) != 0 && ok) {
            ok = false;
            if (error)
                *error = failureText(errno);
        }
        m_fd = -1;
    }
    return ok;
}

void MovieOutputFile::discard()
{
    // Only a file this object opened is removed; after a failed open the path is left alone.
    const bool created = m_fd >= 0;
    close(nullptr);
    if (created)
        QFile::remove(m_path);
}

QString MovieOutputFile::failureText(int error) const
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return QCoreApplication::translate("MovieFileWriter", "The disk holding “%1” is full.").arg(m_path);
    return QCoreApplication::translate("MovieFileWriter", "Could not write “%1”: %2.")
        .arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
}
