#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Watches one file (inotify) and reports on the main thread when it is deleted, renamed, closed
// after a write, or when its attributes or link count change; and when another file takes its
// name (moved there, or written there and closed), as tools that rewrite a file do. A file
// written in place is reported once its writer has closed it, never half-written.
class SingleFileWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SingleFileWatcher(QObject *parent = nullptr);
    ~SingleFileWatcher() override;

    // Watches `path` instead of the file watched so far; false when it cannot be watched.
    bool watch(const QString &path);
    void stop();
    QString path() const { return m_path; }

signals:
    void fileChanged(const QString &path);

private:
    void readEvents();
    // Reads every queued event; true when one concerns the watched file.
    bool takeEvents();

    int m_fd = -1;
    int m_watch = -1;
    int m_folderWatch = -1;
    QByteArray m_fileName;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
};
