#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// While a recorder is set, it keeps what a power cut would leave of one file: its bytes as they
// were at its last fsync() or fdatasync(); and it notes every folder that was synced. Link the
// test with this library to have the process's syncs go through it. One recorder at a time; not
// under ThreadSanitizer (isSet() is false there).
class SyncRecorder
{
public:
    explicit SyncRecorder(const QString &file);
    ~SyncRecorder();
    SyncRecorder(const SyncRecorder &) = delete;
    SyncRecorder &operator=(const SyncRecorder &) = delete;

    bool isSet() const { return m_set; }
    // The file's bytes at its last sync; empty before any.
    QByteArray durable() const;
    // The folders synced so far, in order.
    QStringList syncedFolders() const;

private:
    bool m_set = false;
};
