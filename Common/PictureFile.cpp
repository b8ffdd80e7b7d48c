/*
 * Opens a picture by path without blocking, keeps the descriptor only for regular files, and reads
 * bytes with positioned reads into a buffer the object owns. Failures are recorded as a kind plus
 * an error text rather than thrown, and reads on an object that is not open return empty bytes.
 * The container is judged only from the leading bytes, by fixed signatures at fixed offsets.
 */
#include "PictureFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PictureFile::PictureFile(const QString &path)
    : m_path(path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // ENOENT and ENOTDIR both mean nothing exists at that path, so they count as Missing. Any
        // other error, such as a permission refusal, counts as Unreadable.
        fail(error == ENOENT || error == ENOTDIR ? Failure::Missing : Failure::Unreadable,
             QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        fail(Failure::Unreadable, QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    // Directories, FIFOs, sockets and devices are closed again here, so m_fd stays -1 and every
    // later read returns empty.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        fail(Failure::NotARegularFile, QStringLiteral("not a regular file"));
        return;
    }
    m_fd = fd;
    m_size = qint64(status.st_size);
}

PictureFile::~PictureFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PictureFile::fail(Failure failure, const QString &reason)
{
    m_failure = failure;
    m_errorString = reason;
}

QByteArray PictureFile::read(qint64 limit)
{
    if (m_fd < 0)
        return {};
    // Never more than the size at open time, and never negative: a limit of 100 on a 60-byte file
    // asks for 60 bytes.
    const qint64 wanted = std::max<qint64>(0, std::min(limit, m_size));
    QByteArray bytes(qsizetype(wanted), Qt::Uninitialized);
    qint64 done = 0;
    while (done < wanted) {
        // Reading at offset done needs no shared file position, so a short read simply continues
        // from where it stopped.
        const ssize_t got = ::pread(m_fd, bytes.data() + done, size_t(wanted - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fail(Failure::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
            return {};
        }
        if (got == 0)
            break;   // cut short since it was opened
        done += got;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

QByteArray PictureFile::readAll()
{
    // The check uses the size at open; a file that grew since is still cut at MaximumSize by read.
    if (m_fd >= 0 && m_size > MaximumSize) {
        fail(Failure::TooLarge, QStringLiteral("larger than %1 MB").arg(MaximumSize / (1024 * 1024)));
        return {};
    }
    return read(MaximumSize);
}

QByteArray PictureFile::descriptorPath() const
{
    return m_fd >= 0 ? QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_fd) : QByteArray();
}

PictureFile::Container PictureFile::containerOf(const QByteArray &head)
{
    const auto at = [&](qsizetype offset, const char *bytes, qsizetype length) {
        return head.size() >= offset + length && std::memcmp(head.constData() + offset, bytes, size_t(length)) == 0;
    };
    if (at(0, "\xFF\xD8\xFF", 3))
        return Container::Jpeg;
    if (at(0, "II*\0", 4) || at(0, "MM\0*", 4))
        return at(8, "CR", 2) ? Container::Cr2 : Container::Tiff;
    // A box: a 32-bit size, then its type. ISO files open with 'ftyp'; older QuickTime movies
    // with their movie, data or padding box.
    for (const char *type : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"}) {
        if (at(4, type, 4))
            return Container::IsoMedia;
    }
    return Container::Unknown;
}

QString PictureFile::containerName(Container container)
{
    switch (container) {
    case Container::Jpeg: return QStringLiteral("JPEG");
    case Container::Tiff: return QStringLiteral("TIFF");
    case Container::Cr2: return QStringLiteral("CR2");
    case Container::IsoMedia: return QStringLiteral("ISO media (MP4, QuickTime, HEIF or CR3)");
    case Container::Unknown: break;
    }
    return QStringLiteral("unknown");
}

bool PictureFile::carriesReadableMetadata(Container container)
{
    return container == Container::Jpeg || container == Container::Tiff || container == Container::Cr2;
}
