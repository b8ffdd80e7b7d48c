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
// records can be written again. One JSON object per line, appended and synced; paths are stored as
// the file system's bytes (base64), so a name that is not valid text survives. Thread-safe.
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
        QString placingPath;      // the last name a rename was tried to
        QString abandonedPath;    // a first staging file given up part way, to be removed
        bool kept = false;        // whole and staged, waiting for the library to take it
        bool incomplete = false;  // the transfer failed part way; kept aside at the next start
    };

    explicit TransferJournal(QString filePath);
    QString filePath() const { return m_filePath; }

    // Returns the new entry's id.
    QString recordRequest(const QString &camera, const QString &cameraFileName, qint64 size, const QString &targetPath,
                          bool cardCopy);
    void recordStaging(const QString &id, const QString &stagedPath);
    // The transfer went on in another staging file; `abandonedPath` is to be removed.
    void recordMoved(const QString &id, const QString &abandonedPath, const QString &stagedPath);
    void recordPlacing(const QString &id, const QString &path);
    void recordKept(const QString &id);
    void recordIncomplete(const QString &id);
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
    void append(const QByteArray &line);
    void noteWrite(int error);

    const QString m_filePath;
    mutable std::mutex m_mutex;
    QMap<QString, Entry> m_open;
    QList<QString> m_order;
    int m_next = 0;
    bool m_failing = false;
};
