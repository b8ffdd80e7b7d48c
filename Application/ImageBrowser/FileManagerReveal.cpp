/*
 * Reveals files in the desktop's file manager by calling ShowItems on the given D-Bus connection
 * without waiting for the answer. When the bus is not connected or the call fails, the files'
 * folders open instead. That fallback reduces the paths to their distinct folders and hands each
 * one to QDesktopServices.
 */
#include "FileManagerReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void FileManagerReveal::showItems(const QStringList &filePaths, const QDBusConnection &bus)
{
    if (filePaths.isEmpty())
        return;
    if (!bus.isConnected()) {
        openContainingFolders(filePaths);
        return;
    }
    QStringList uris;
    for (const QString &path : filePaths)
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << uris << QString();
    // The answer comes later; the user interface does not wait for a file manager to start.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000));
    // A timeout after 10000 ms also arrives as an error reply, so the fallback still runs then;
    // the paths are captured by value because this runs long after showItems has returned.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [filePaths](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<> reply = *w;
        if (reply.isError()) {
            qInfo().noquote() << "No file manager answers ShowItems (" + reply.error().message()
                                     + "); opening the folder instead";
            openContainingFolders(filePaths);
        }
        w->deleteLater();
    });
}

void FileManagerReveal::openContainingFolders(const QStringList &filePaths)
{
    QStringList folders;
    for (const QString &path : filePaths) {
        const QString folder = QFileInfo(path).absolutePath();
        // Each folder is kept once, in first-seen order: /a/x.jpg, /a/y.jpg and /b/z.jpg open /a
        // and /b.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString &folder : folders)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
