#pragma once

#include "EDSDK.h"

#include <QList>
#include <QString>
#include <mutex>

// Faults for the simulated cameras read from a small text file named by
// KORVELLE_SIMULATOR_FAULT_PLAN, so that long runs can be tested from outside the test code.
// Each line is one step, used by the shutter presses (full presses, take-picture and bulb
// start; not releases or half presses) of any simulated camera in order:
//   ok N           the next N presses as usual
//   busy N         the next N presses answer EDS_ERR_DEVICE_BUSY
//   fail CODE      the next press answers CODE (0x... or decimal)
//   drop SECONDS   at the next press the camera is switched off (it answers
//                  EDS_ERR_COMM_DISCONNECTED) and plugged in again SECONDS later (program time)
// Blank lines and lines starting with # are skipped; a line that is none of these is reported
// and skipped. After the last step presses are as usual. The file is read at the first press.
class SimulatorFaultPlan
{
public:
    struct Step
    {
        enum Kind { Ok, Busy, Fail, Drop } kind = Ok;
        int count = 1;
        EdsError code = EDS_ERR_OK;
        double seconds = 0;
    };

    static SimulatorFaultPlan &instance();
    static QList<Step> parse(const QString &text, QStringList *problems);

    // The step for the press about to be made (Ok when the plan has nothing for it).
    Step takeStepForPress();
    // Tests: use these steps instead of the file's.
    void setSteps(const QList<Step> &steps);

private:
    std::mutex m_mutex;
    bool m_loaded = false;
    QList<Step> m_steps;
};
