#pragma once

#include "CameraCommand.h"

#include <QString>

class StagingArea;
class StagingWriter;

// Transfers one picture from the camera and places it in the library so that nothing that
// reached the computer is lost and no partial file ever carries a picture's name:
// the bytes go to a staging file on the target's file system when it can take them (else in
// this process's staging area, where they also go on when the target's disk fills up part way), are synced and checked against the size the camera announced,
// then get their final name with a rename that never replaces (the next free name when the
// target is taken), and the folder is synced. The transfer journal follows every step, so a
// transfer cut short is finished or reported at the next start. A picture the library cannot
// take stays staged, is reported in words naming file, operation and where it is kept, and is
// placed later (ImageDownloadRequestHandler). Never retried.
class DownloadCommand : public CameraCommand
{
public:
    // Takes a reference of its own to `directoryItem` (given up when the command is destroyed).
    // `journalId` is the transfer's journal entry (recorded when the request was accepted);
    // without one the command records its own.
    DownloadCommand(std::shared_ptr<CameraModel> cameraModel, EdsDirectoryItemRef directoryItem, QString targetPath,
                    QString journalId = {});
    ~DownloadCommand() override;
    bool execute() override;

    EdsDirectoryItemRef directoryItem() const { return m_directoryItem; }
    QString targetPath() const { return m_targetPath; }

private:
    static EdsError progressCallback(EdsUInt32 percent, EdsVoid *context, EdsBool *outCancel);
    void reportProgress(EdsUInt32 percent);
    void reportStoreError(const QString &domain, qint64 code, const QString &text) const;
    // Where the bytes are written; empty when neither place has room for `size` bytes.
    QString chooseStagingPath(StagingArea *area, qint64 size, bool cardCopy) const;
    void removeRequestMark(StagingArea *area, qint64 size, bool cardCopy, const QString &stagedPath) const;
    // Moves the picture from the camera into `writer`; a failed write's errno in `writeError`.
    EdsError transfer(EdsUInt64 size, StagingWriter *writer, int *writeError);
    // Checks the staged file and gives it its final name.
    void finish(StagingArea *area, const QString &journalId, const StagingWriter &writer, qint64 size);

    EdsDirectoryItemRef m_directoryItem;
    QString m_targetPath;
    QString m_journalId;
    QString m_finalPath;   // the name the notices announce
    EdsUInt64 m_size = 0;  // the file's, the part transferred, the piece in transfer
    EdsUInt64 m_done = 0;
    EdsUInt64 m_piece = 0;
    EdsUInt32 m_lastPercent = 0;
};
