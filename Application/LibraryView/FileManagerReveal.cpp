/*
 * Asks the desktop's file manager over D-Bus to show an item, and opens the folder holding the
 * item when there is no bus or the call fails. reveal builds a ShowItems call and sends it without
 * waiting. A watcher owned by `context` hands the reply back. The `fallBack` lambda serves both
 * the no-bus path and the error path, so both log and report to `opened` the same way.
 */
#include "FileManagerReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcReveal, "korvelle.libraryview.reveal")

bool openHoldingFolder(const QString &path)
{
    // absolutePath() is the directory that contains `path`, so a folder's own parent is opened,
    // not the folder itself.
    const QString folder = QFileInfo(path).absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
} // namespace

void FileManagerReveal::reveal(const QString &path, QObject *context, std::function<void(bool)> opened,
                               const QDBusConnection &bus)
{
    const auto fallBack = [path, opened](const QString &why) {
        qCInfo(lcReveal).noquote() << QStringLiteral("No file manager shows %1 (%2); opening its folder.").arg(path, why);
        const bool ok = openHoldingFolder(path);
        if (opened)
            opened(ok);
    };
    if (!bus.isConnected()) {
        fallBack(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // ShowItems takes a list of item URIs and a startup-id string; the empty string passes no
    // startup id.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // The call times out after 5000 ms and then arrives as an error, which triggers the fallback.
    // The watcher is a child of `context`, so if `context` is destroyed first, nothing is reported
    // to `opened`.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call, 5000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, fallBack, opened] {
        // The watcher is still emitting its own signal here, so it is deleted later instead of at
        // once.
        watcher->deleteLater();
        const QDBusPendingReply<> reply = *watcher;
        if (reply.isError())
            fallBack(reply.error().message());
        else if (opened)
            opened(true);
    });
}
