#pragma once

#include <QString>
#include <cstdint>

struct AVIOContext;

// The file under a movie being written: an FFmpeg output context over a plain file descriptor,
// which keeps disk space allocated ahead of the end of the file (beyond its size) so that the
// movie's index can still be written when the disk fills up. When the space ahead can no longer
// be reserved the disk counts as full although every write so far has gone through.
class MovieOutputFile
{
public:
    MovieOutputFile() = default;
    ~MovieOutputFile();
    MovieOutputFile(const MovieOutputFile &) = delete;
    MovieOutputFile &operator=(const MovieOutputFile &) = delete;

    // Creates (or empties) the file. False with a message when it cannot be created.
    bool open(const QString &path, QString *error);
    AVIOContext *io() const { return m_io; }

    // Writes out what the context holds and keeps `bytesAhead` bytes reserved after it. False with
    // a message when a write failed or the space ahead could not be reserved (the disk is full).
    bool flush(int64_t bytesAhead, QString *error);
    // Makes the context write again after a failure (for the index, into the reserved space).
    void clearError();
    // Flushes, gives back the reserved space beyond the end and closes the file.
    bool close(QString *error);

private:
    static int writePacket(void *opaque, uint8_t *data, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);
    QString failureText(int error) const;

    int m_fd = -1;
    AVIOContext *m_io = nullptr;
    int m_writeError = 0;
    int64_t m_reservedUpTo = 0;
    bool m_canReserve = true;
    QString m_path;
};
