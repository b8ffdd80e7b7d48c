#pragma once

#include <QString>
#include <cstdint>

struct AVIOContext;

// The file under a movie being written: an FFmpeg output context over a plain file descriptor,
// which keeps disk space allocated ahead of the end of the file (beyond its size) so that the
// movie's index can still be written when the disk fills up. When the space ahead can no longer
// be reserved the disk counts as full although every write so far has gone through. A file
// system that cannot reserve space beyond a file's end (FAT, exFAT) keeps it in a nameless file
// of zeros beside the movie instead, given back just before the index is written (and by the
// system if the process dies).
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
    // Makes the context write again after a failure and gives back the space kept aside, for
    // the index.
    void clearError();
    // Tests: behave as on a file system without reservations beyond a file's end.
    static void setReservationsUnsupportedForTesting(bool unsupported);
    // Flushes, gives back the reserved space beyond the end and closes the file.
    bool close(QString *error);
    // Closes and removes the file (a movie that could not even be started).
    void discard();

private:
    static int writePacket(void *opaque, uint8_t *data, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);
    QString failureText(int error) const;
    // Keeps `bytes` bytes of space after the file's `end`; returns 0 or an errno.
    int reserveBeyondTheEnd(int64_t end, int64_t bytes);
    int growRoom(int64_t size);
    // Shrinks the space kept aside by a little more than `bytes`; false when there is none left.
    bool giveBackRoom(int64_t bytes);
    void releaseRoom();

    int m_fd = -1;
    AVIOContext *m_io = nullptr;
    int m_writeError = 0;
    int64_t m_reservedUpTo = 0;
    bool m_canReserve = true;
    int m_roomFd = -1; // the nameless file of zeros, where reservations beyond the end fail
    int64_t m_roomSize = 0;
    QString m_path;
};
