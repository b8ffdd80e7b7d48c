#pragma once

#include "TransferJournal.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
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

    // A staging file written beside its target is named ".<name>.<instance>.<size><c|h>.staging",
    // so that even without a journal it tells the picture's name, the area that owns it, the
    // size the camera announced and whether the camera keeps a copy on its card ('c').
    struct BesideTarget
    {
        QString fileName;
        QString instance;
        qint64 size = -1;            // -1: not told (an earlier version's name)
        std::optional<bool> cardCopy;
    };
    QString besideTargetPath(const QString &target, qint64 size, bool cardCopy) const;
    static std::optional<BesideTarget> besideTarget(const QString &stagingFileName);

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
