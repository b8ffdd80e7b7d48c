#pragma once

#include <QDBusConnection>
#include <QStringList>

// Shows files in the desktop's file manager: org.freedesktop.FileManager1.ShowItems on the
// session bus, and when no file manager answers there, the files' folders opened by the
// desktop's handler for folders.
class FileManagerReveal
{
public:
    static void showItems(const QStringList &filePaths, const QDBusConnection &bus = QDBusConnection::sessionBus());
    // The fallback on its own.
    static void openContainingFolders(const QStringList &filePaths);
};
