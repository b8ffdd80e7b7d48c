#pragma once

#include "DesktopApplication.h"

#include <QMenu>
#include <QStringList>

class FileContextMenuDelegate;

// The menu for one or more files: Open, Open With (the applications that open every one of
// them), Show in File Manager and Move to Trash. Titled with the last file's name; made without
// files it acts on one empty path. Each command is passed to the delegate once per file.
class FileContextMenu : public QMenu
{
    Q_OBJECT
public:
    explicit FileContextMenu(const QStringList &filePathArray, FileContextMenuDelegate *actionDelegate,
                             QWidget *parent = nullptr);

    const QStringList &filePathArray() const { return m_filePathArray; }
    FileContextMenuDelegate *actionDelegate() const { return m_actionDelegate; }

    QAction *openAction() const { return m_openAction; }
    QMenu *openWithMenu() const { return m_openWithMenu; }
    QAction *showInFileManagerAction() const { return m_showAction; }
    QAction *deleteAction() const { return m_deleteAction; }

    static QList<DesktopApplication> applicationsToOpenFilePathArray(const QStringList &filePaths);

private:
    QStringList m_filePathArray;
    FileContextMenuDelegate *m_actionDelegate;
    QAction *m_openAction;
    QMenu *m_openWithMenu;
    QAction *m_showAction;
    QAction *m_deleteAction;
};
