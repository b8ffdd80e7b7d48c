#pragma once

#include "EDSDK.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>

// What a simulated camera has been told to do with the calls it receives: the ordered log of
// calls, the answers scripted for the next calls of a function, and the delays per function.
class CallScript
{
public:
    // Logs the call "name(arg, arg)", waits the scripted delay (without holding any lock) and
    // returns the scripted answer for it, or EDS_ERR_OK when the call is to run normally.
    EdsError enter(const QString &name, const QStringList &arguments = {});

    void failNext(const QString &function, EdsError code, int count);
    void delay(const QString &function, double seconds);
    void failNextFrames(int count);
    // True when the next frame request is to answer "not ready" (consumes one).
    bool takeFrameFailure();
    void damageNextFrames(int count);
    // True when the next delivered frame is to be damaged (consumes one).
    bool takeFrameDamage();

    QStringList log() const;
    void clearLog();
    void reset();

private:
    struct Fault
    {
        QString name;
        QString firstArgument; // empty: any
        EdsError code = EDS_ERR_OK;
        int remaining = 0;
    };
    static bool argumentMatches(const QString &scripted, const QString &actual);

    mutable std::mutex m_mutex;
    QStringList m_log;
    QList<Fault> m_faults;
    QHash<QString, double> m_delays;
    int m_frameFailures = 0;
    int m_frameDamages = 0;
};
