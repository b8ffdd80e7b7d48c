/*
 * Turns the notifications one LibraryContentModel posts into strings in arrival order. The
 * constructor registers four observers on the default center, filtered to that model and passing
 * this as the last argument; each appends to events and emits recorded. take() returns what has
 * gathered and leaves events empty.
 */
#include "LibraryNotificationRecorder.h"

#include <LibraryContentModel.h>
#include <LibraryFileObject.h>
#include <NotificationCenter.h>

LibraryNotificationRecorder::LibraryNotificationRecorder(LibraryContentModel *model)
{
    auto &center = NotificationCenter::defaultCenter();
    auto record = [this](const QString &event) {
        events.append(event);
        emit recorded();
    };
    center.addObserver(LibraryContentModelWillChangeNotificationString, model,
                       [record](const Notification &) { record(QStringLiteral("will")); }, this);
    center.addObserver(LibraryContentModelDidChangeNotificationString, model,
                       [record](const Notification &) { record(QStringLiteral("did")); }, this);
    for (const auto &[name, prefix] : {std::pair{LibraryContentModelFileAddedNotificationString, "added:"},
                                       std::pair{LibraryContentModelFileDeletedNotificationString, "deleted:"}}) {
        center.addObserver(name, model, [record, prefix](const Notification &n) {
            auto *file = n.userInfo.value(LibraryContentModelFileKeyString).value<LibraryFileObject *>();
            record(QLatin1String(prefix) + (file ? file->systemPath() : QStringLiteral("<none>")));
        }, this);
    }
}

QStringList LibraryNotificationRecorder::take()
{
    return std::exchange(events, {});
}
