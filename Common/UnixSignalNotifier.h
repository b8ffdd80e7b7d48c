#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

// Turns the process's termination signals (SIGTERM at logout, SIGINT, SIGHUP) into a Qt signal
// on the main thread. The handler itself only writes the signal's number into a pipe (nothing
// else is safe inside a signal handler); the event loop reads it and emits `received`.
class UnixSignalNotifier : public QObject
{
    Q_OBJECT
public:
    explicit UnixSignalNotifier(const QList<int> &signalNumbers, QObject *parent = nullptr);
    ~UnixSignalNotifier() override;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QList<int> m_signals;
    QSocketNotifier *m_notifier = nullptr;
};
