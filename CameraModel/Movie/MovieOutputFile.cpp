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

namespace {
constexpr int BufferSize = 64 * 1024;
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
    m_io = avio_alloc_context(buffer, BufferSize, 1, this, nullptr, &MovieOutputFile::writePacket,
                              &MovieOutputFile::seek);
    m_io->seekable = AVIO_SEEKABLE_NORMAL;
    return true;
}

int MovieOutputFile::writePacket(void *opaque, uint8_t *data, int size)
{
    auto *self = static_cast<MovieOutputFile *>(opaque);
    int written = 0;
    while (written < size) {
        const ssize_t n = ::write(self->m_fd, data + written, size_t(size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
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
    if (whence == AVSEEK_SIZE) {
        struct stat info;
        return ::fstat(self->m_fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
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
    const int64_t wanted = avio_tell(m_io) + bytesAhead;
    if (!m_canReserve || wanted <= m_reservedUpTo)
        return true;
    // Reserve in steps of a quarter more, so that this is rare.
    const int64_t upTo = wanted + bytesAhead / 4;
    int result;
    do {
        result = ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, off_t(m_reservedUpTo), off_t(upTo - m_reservedUpTo));
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_reservedUpTo = upTo;
        return true;
    }
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
        if (error)
            *error = failureText(errno);
        return false;
    }
    // A file system without reservations: a full disk shows as a failed write instead.
    m_canReserve = false;
    return true;
}

void MovieOutputFile::clearError()
{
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
    if (m_fd >= 0) {
        struct stat info;
        if (m_reservedUpTo > 0 && ::fstat(m_fd, &info) == 0)
            (void)::ftruncate(m_fd, info.st_size);   // gives the space ahead back
        if (::close(m_fd) != 0 && ok) {
            ok = false;
            if (error)
                *error = failureText(errno);
        }
        m_fd = -1;
    }
    return ok;
}

QString MovieOutputFile::failureText(int error) const
{
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return QCoreApplication::translate("MovieFileWriter", "The disk holding “%1” is full.").arg(m_path);
    return QCoreApplication::translate("MovieFileWriter", "Could not write “%1”: %2.")
        .arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
}
