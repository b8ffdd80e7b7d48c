#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <mutex>

// Posted on the main thread when the journal cannot be written (the first failure after it last
// worked): transfers go on, but one cut short would not be known at the next start. userInfo:
// the Error under TransferJournalWriteFailedNotificationErrorKeyString.
extern const QString TransferJournalWriteFailedNotificationString;
extern const QString TransferJournalWriteFailedNotificationErrorKeyString;

// The record of the picture transfers of one process, kept so that a transfer cut short by a
// crash, a kill or a power cut is finished or reported at the next start. Each transfer is
// recorded before its download starts and closed when its file is placed (or kept aside, or
// reported as missing). A record that cannot be written is told to the user once, until
// records can be written again. One JSON object per line, appended; paths are stored as the
// file system's bytes (base64), so a name that is not valid text survives. Thread-safe.
//
// A picture's way costs the journal one sync: the staging record, which makes the request
// before it durable too, is synced before the first byte arrives, and it already names the file
// the bytes go to, that file's inode and the name the picture will be given. The rename to that
// name keeps the inode, so after a power cut that name holding that inode tells that the
// picture was placed: no record is needed before the rename, and the closing record waits for
// the next sync (until then the entry replays as placed). Records that change what a later start
// does with the bytes (moved, placing under another name, kept, incomplete, adopted) are synced
// at once; the journal's folder is synced once, when the file is made.
class TransferJournal
{
public:
    struct Entry
    {
        QString id;
        QString camera;           // the camera's name
        QString cameraFileName;   // "IMG_0042.CR2"
        qint64 size = -1;         // announced by the camera; -1 when unknown
        QString targetPath;       // the intended path in the library
        bool cardCopy = false;    // the camera keeps its own copy on its card
        QString stagedPath;       // where the bytes are written, once known
        QString placingPath;      // the last name a rename was tried to, or the name the transfer will give
        quint64 stagedInode = 0;  // with placingPath: the staging file's inode; 0 when not told
        QString abandonedPath;    // a first staging file given up part way, to be removed
        bool kept = false;        // whole and staged, waiting for the library to take it
        bool incomplete = false;  // the transfer failed part way; kept aside at the next start
    };

    explicit TransferJournal(QString filePath);
    QString filePath() const { return m_filePath; }

    // Returns the new entry's id. Written, not yet synced: the staging record makes it durable.
    QString recordRequest(const QString &camera, const QString &cameraFileName, qint64 size, const QString &targetPath,
                          bool cardCopy);
    // Synced: the transfer may start once it returns. `finalPath` is the name the bytes will be
    // renamed to and `inode` the staging file's (both optional).
    void recordStaging(const QString &id, const QString &stagedPath, const QString &finalPath = {}, quint64 inode = 0);
    // The transfer went on in another staging file; `abandonedPath` is to be removed.
    void recordMoved(const QString &id, const QString &abandonedPath, const QString &stagedPath);
    void recordPlacing(const QString &id, const QString &path);
    void recordKept(const QString &id);
    void recordIncomplete(const QString &id);
    // Written, synced with the next record that is.
    void recordClosed(const QString &id);
    // Takes over an entry of another journal (a gone process's) as it stands.
    void adopt(const Entry &entry);
    // Takes up the entries its file holds (a gone process's journal, taken over), so that what
    // is done with them is recorded in it.
    void load();

    QList<Entry> openEntries() const;
    Entry entry(const QString &id) const;

    // The entries of a journal file left open, in the order they were made.
    static QList<Entry> read(const QString &filePath);

private:
    enum class Sync { Now, WithNext };
    void append(const QByteArray &line, Sync sync);
    void noteWrite(int error);

    const QString m_filePath;
    mutable std::mutex m_mutex;
    QMap<QString, Entry> m_open;
    QList<QString> m_order;
    int m_next = 0;
    bool m_failing = false;
    bool m_folderUnsynced = false;   // the file was made and its name is not yet durable
};
