#pragma once

#include "CameraCommand.h"

#include <QString>

// Transfers one picture from the camera: into the temporary download folder under the target's
// file name, then moved to the target path. Progress and completion go to the camera model.
// Never retried.
class DownloadCommand : public CameraCommand
{
public:
    // Takes a reference of its own to `directoryItem` (given up when the command is destroyed).
    DownloadCommand(std::shared_ptr<CameraModel> cameraModel, EdsDirectoryItemRef directoryItem, QString targetPath);
    ~DownloadCommand() override;
    bool execute() override;

    EdsDirectoryItemRef directoryItem() const { return m_directoryItem; }
    QString targetPath() const { return m_targetPath; }
    // Where the file is written before it moves to the target path.
    QString intermediateFilePath() const;

private:
    static EdsError progressCallback(EdsUInt32 percent, EdsVoid *context, EdsBool *outCancel);
    void reportProgress(EdsUInt32 percent);

    EdsDirectoryItemRef m_directoryItem;
    QString m_targetPath;
};
