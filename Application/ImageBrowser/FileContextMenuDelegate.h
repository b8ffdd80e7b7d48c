#pragma once

#include <QString>

class FileContextMenu;

// What a file menu asks its delegate to do, one file at a time.
class FileContextMenuDelegate
{
public:
    virtual ~FileContextMenuDelegate() = default;
    // `applicationId` empty: the file's default application.
    virtual void fileContextMenuOpenFile(FileContextMenu *menu, const QString &filePath, const QString &applicationId) = 0;
    virtual void fileContextMenuShowFileInFileManager(FileContextMenu *menu, const QString &filePath) = 0;
    virtual void fileContextMenuDeleteFile(FileContextMenu *menu, const QString &filePath) = 0;
    virtual void fileContextMenuRenameFile(FileContextMenu *menu, const QString &filePath) = 0;
};
