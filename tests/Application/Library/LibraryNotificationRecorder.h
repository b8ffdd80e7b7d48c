#pragma once

#include <QObject>
#include <QStringList>

class LibraryContentModel;

// Records the library's notifications as "will", "did", "added:<path>" and "deleted:<path>".
class LibraryNotificationRecorder : public QObject
{
    Q_OBJECT
public:
    explicit LibraryNotificationRecorder(LibraryContentModel *model);
    QStringList events;
    // Entries since the last call.
    QStringList take();

signals:
    void recorded();
};
