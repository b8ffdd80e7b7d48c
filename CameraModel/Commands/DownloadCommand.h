#pragma once

#include "CameraCommand.h"

#include <QString>

// Transfers one picture from the camera: into the temporary download folder under the target's
// file name, then moved to the target path. Progress and completion go to the camera model.
// Never retried.
//
// Nothing that reached the computer is lost: an existing file at the target (or in the
// temporary folder) is never replaced, the picture takes the next free name in the same folder
// instead ("IMG_0001(00001).JPG") and the completion notice names the path actually used. A
// move that fails otherwise, or a file whose size differs from the size the camera announced,
// is reported as an error and the file stays in the temporary folder (recovered at quit).
class DownloadCommand : public CameraCommand
{
public:
    // Takes a reference of its own to `directoryItem` (given up when the command is destroyed).
    DownloadCommand(std::shared_ptr<CameraModel> cameraModel, EdsDirectoryItemRef directoryItem, QString targetPath);
    ~DownloadCommand() override;
    bool execute() override;

    EdsDirectoryItemRef directoryItem() const { return m_directoryItem; }
    QString targetPath() const { return m_targetPath; }
    // Where the file is written before it moves to the target path: the target's file name in
    // the temporary folder, or the next free name there when that one is taken.
    QString intermediateFilePath() const;

    // `path` when nothing in its folder has its name (case ignored), else the first free
    // "<name>(<counter>).<extension>" with counter 1, 2, ... (counter digits as for naming).
    static QString nextFreePath(const QString &path);
    // Moves `source` to `target` without ever replacing a file: when the target is taken the
    // file takes nextFreePath(target). Works across file systems (copy, then remove). Returns
    // the path used, or an empty string with `*errorCode` set to the errno value.
    static QString moveWithoutReplacing(const QString &source, const QString &target, int *errorCode);

private:
    static EdsError progressCallback(EdsUInt32 percent, EdsVoid *context, EdsBool *outCancel);
    void reportProgress(EdsUInt32 percent);
    void reportStoreError(const QString &domain, qint64 code, const QString &text) const;

    EdsDirectoryItemRef m_directoryItem;
    QString m_targetPath;
};
