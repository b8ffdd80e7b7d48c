/*
 * Builds the context menu for one or more files: Open, an Open With submenu, Show in the file
 * manager and Delete. Each item runs its delegate call once per path, in list order. The Open With
 * entries are the applications common to all the files, and each passes its application id to the
 * delegate; plain Open passes an empty id.
 */
#include "FileContextMenu.h"

#include "FileContextMenuDelegate.h"

#include <Localization.h>

#include <QFileInfo>

FileContextMenu::FileContextMenu(const QStringList &filePathArray, FileContextMenuDelegate *actionDelegate,
                                 QWidget *parent)
    : QMenu(parent)
    , m_filePathArray(filePathArray.isEmpty() ? QStringList{QString()} : filePathArray)
    , m_actionDelegate(actionDelegate)
{
    setTitle(QFileInfo(m_filePathArray.last()).fileName());
    // Wraps a per-path command into a slot that runs it for every path. The delegate is checked
    // for each path, so with no delegate the items do nothing.
    const auto forEachPath = [this](auto &&command) {
        return [this, command] {
            for (const QString &path : std::as_const(m_filePathArray))
                if (m_actionDelegate)
                    command(path);
        };
    };

    m_openAction = addAction(LocalizedString("MenuItem_Open"));
    m_openAction->setObjectName(QStringLiteral("open"));
    connect(m_openAction, &QAction::triggered, this,
            forEachPath([this](const QString &path) { m_actionDelegate->fileContextMenuOpenFile(this, path, QString()); }));

    m_openWithMenu = addMenu(LocalizedString("MenuItem_OpenWith"));
    m_openWithMenu->menuAction()->setObjectName(QStringLiteral("openWith"));
    const QList<DesktopApplication> applications = applicationsToOpenFilePathArray(m_filePathArray);
    // Icons are drawn at the height of a text line.
    const int iconSide = fontMetrics().height();
    for (const DesktopApplication &application : applications) {
        QAction *item = m_openWithMenu->addAction(application.displayName);
        item->setData(application.id);
        if (!application.icon.isNull())
            item->setIcon(QIcon(application.icon.pixmap(iconSide, iconSide)));
        const QString id = application.id;
        connect(item, &QAction::triggered, this,
                forEachPath([this, id](const QString &path) { m_actionDelegate->fileContextMenuOpenFile(this, path, id); }));
    }
    // A disabled placeholder keeps an empty submenu from looking broken.
    if (applications.isEmpty())
        m_openWithMenu->addAction(LocalizedString("Context menu none"))->setEnabled(false);

    addSeparator();
    m_showAction = addAction(LocalizedString("MenuItem_ShowInFinder"));
    m_showAction->setObjectName(QStringLiteral("showInFileManager"));
    connect(m_showAction, &QAction::triggered, this,
            forEachPath([this](const QString &path) { m_actionDelegate->fileContextMenuShowFileInFileManager(this, path); }));

    addSeparator();
    m_deleteAction = addAction(LocalizedString("MenuItem_Delete"));
    m_deleteAction->setObjectName(QStringLiteral("delete"));
    connect(m_deleteAction, &QAction::triggered, this,
            forEachPath([this](const QString &path) { m_actionDelegate->fileContextMenuDeleteFile(this, path); }));
}

QList<DesktopApplication> FileContextMenu::applicationsToOpenFilePathArray(const QStringList &filePaths)
{
    return DesktopApplication::applicationsForFiles(filePaths);
}
