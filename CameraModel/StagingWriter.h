#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The file a picture is written to while it arrives. When that file's disk fills up or turns
// read-only part way, the picture goes on in a second file on another disk (the staging area):
// what was written is copied there, the first file is given up, and the rest follows, so a
// picture that has started to arrive is kept whole. Errors are the system's (errno).
class StagingWriter
{
public:
    // `secondPath` names the second file when one is needed (empty, or no function: none);
    // `movedOn` hears (first file, second file) once the second holds what the first had,
    // before the first is removed.
    StagingWriter(QString path, std::function<QString()> secondPath,
                  std::function<void(const QString &, const QString &)> movedOn);
    ~StagingWriter();
    StagingWriter(const StagingWriter &) = delete;
    StagingWriter &operator=(const StagingWriter &) = delete;

    int open();
    int write(const char *data, qint64 size);
    // Syncs the bytes to the disk and closes the file.
    int finish();

    // Where the bytes are now, and that file's inode (0 before it is open).
    QString path() const { return m_path; }
    quint64 inode() const { return m_inode; }
    // The error that made the picture move to the second file; 0 when it did not.
    int moveError() const { return m_moveError; }

private:
    static bool needsAnotherDisk(int error);
    int moveOn(int error);
    void takeFile(int fd);

    QString m_path;
    std::function<QString()> m_secondPath;
    std::function<void(const QString &, const QString &)> m_movedOn;
    int m_fd = -1;
    quint64 m_inode = 0;
    qint64 m_written = 0;
    int m_moveError = 0;
};
