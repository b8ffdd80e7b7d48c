#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>

class QObject;

// Shows a file or folder in the desktop's file manager: org.freedesktop.FileManager1.ShowItems
// on the session bus, and where no file manager answers, the folder that holds it opened with
// the desktop's default application.
class FileManagerReveal
{
public:
    // Returns at once; the fallback runs when the bus call fails. `opened` hears whether the
    // item was shown one way or the other (on `context`'s thread).
    static void reveal(const QString &path, QObject *context, std::function<void(bool)> opened = {},
                       const QDBusConnection &bus = QDBusConnection::sessionBus());
};
