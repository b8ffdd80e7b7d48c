#pragma once

#include "TransferJournal.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// One process's own folder for pictures in transfer, with its transfer journal. The folder
// carries a lock that the process holds for its whole life, so another process (or the next
// start) takes over only the staging areas of processes that are gone, never a live transfer.
//
// Layout, below the temporary download folder: "<instance>/lock" and the staged files; the
// journal is "<instance>.journal" in the application's state folder.
class StagingArea
{
public:
    // Makes a new area below `root` with its journal in `journalFolder` and takes its lock.
    // Null when the folder cannot be made.
    static std::unique_ptr<StagingArea> create(const QString &root, const QString &journalFolder);
    // This process's area below the temporary download folder (made on first use); null when
    // there is no such folder.
    static StagingArea *current();
    ~StagingArea();

    QString instance() const { return m_instance; }
    QString folder() const { return m_folder; }
    TransferJournal &journal() { return m_journal; }
    // A path for staging a file named `fileName` in this area, not used by any other.
    QString stagingPathFor(const QString &fileName);

    // The areas below `root` whose process is gone, locked for the caller; they are removed
    // by release(true) once their files and journal have been dealt with.
    static std::vector<std::unique_ptr<StagingArea>> takeOverOrphans(const QString &root, const QString &journalFolder);
    // Drops the lock; with `removeAll`, also the folder (with anything still in it) and the journal.
    void release(bool removeAll);

private:
    StagingArea(QString instance, QString folder, QString journalPath, int lockFd);

    const QString m_instance;
    const QString m_folder;
    TransferJournal m_journal;
    int m_lockFd = -1;
    int m_nextFile = 0;
};
