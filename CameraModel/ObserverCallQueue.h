#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <mutex>

// Hands calls from worker threads to their observers' (main) thread, in order, without
// waiting. The calls travel through a queue under our own mutex, so the hand-over is visible
// to the thread sanitizer (Qt's own event posting is not instrumented). A call whose observer
// has been destroyed in the meantime is dropped.
class ObserverCallQueue : public QObject
{
    Q_OBJECT
public:
    static ObserverCallQueue &instance();

    void post(QObject *observer, std::function<void()> call);

private slots:
    void runNext();

private:
    ObserverCallQueue() = default;

    struct Entry
    {
        QPointer<QObject> observer;
        std::function<void()> call;
    };
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
};
