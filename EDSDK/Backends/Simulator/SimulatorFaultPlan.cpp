/*
 * Holds one process-wide queue of fault steps for shutter presses. The first takeStepForPress
 * loads the queue from the file named by the environment variable, unless setSteps has already
 * filled it. parse turns the text into steps and reports bad lines. Each press then takes one step
 * from the front.
 */
#include "SimulatorFaultPlan.h"

#include <QFile>

SimulatorFaultPlan &SimulatorFaultPlan::instance()
{
    static SimulatorFaultPlan plan;
    return plan;
}

// Blank and comment lines still advance lineNumber, so each problem names the line as it stands in
// the file.
QList<SimulatorFaultPlan::Step> SimulatorFaultPlan::parse(const QString &text, QStringList *problems)
{
    QList<Step> steps;
    int lineNumber = 0;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        ++lineNumber;
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Every step is exactly two words; an extra word makes the line a problem.
        bool ok = words.size() == 2;
        Step step;
        if (ok && (words[0] == QLatin1String("ok") || words[0] == QLatin1String("busy"))) {
            step.kind = words[0] == QLatin1String("ok") ? Step::Ok : Step::Busy;
            step.count = words[1].toInt(&ok);
            // A count of 0 parses, but takeStepForPress drops it before it is used.
            ok = ok && step.count >= 0;
        } else if (ok && words[0] == QLatin1String("fail")) {
            step.kind = Step::Fail;
            // Base 0 accepts both "0x81" and "129"; a code of 0 is rejected, since it would mean
            // no fault.
            step.code = EdsError(words[1].toUInt(&ok, 0));
            ok = ok && step.code != EDS_ERR_OK;
        } else if (ok && words[0] == QLatin1String("drop")) {
            step.kind = Step::Drop;
            step.seconds = words[1].toDouble(&ok);
            ok = ok && step.seconds >= 0;
        } else {
            ok = false;
        }
        if (ok)
            steps << step;
        else if (problems)
            *problems << QStringLiteral("line %1: '%2' is not ok N, busy N, fail CODE or drop SECONDS").arg(lineNumber).arg(line);
    }
    return steps;
}

SimulatorFaultPlan::Step SimulatorFaultPlan::takeStepForPress()
{
    std::lock_guard lock(m_mutex);
    if (!m_loaded) {
        // Set before reading, so a missing or unreadable file is tried only once.
        m_loaded = true;
        const QString path = qEnvironmentVariable("KORVELLE_SIMULATOR_FAULT_PLAN");
        if (!path.isEmpty()) {
            QFile file(path);
            QStringList problems;
            if (file.open(QIODevice::ReadOnly))
                m_steps = parse(QString::fromUtf8(file.read(1 << 20)), &problems);
            else
                problems << file.errorString();
            for (const QString &problem : problems)
                qWarning("Fault plan %s: %s", qPrintable(path), qPrintable(problem));
        }
    }
    // Drops used-up ok and busy steps, including ones written with a count of 0.
    while (!m_steps.isEmpty() && m_steps.first().count <= 0)
        m_steps.removeFirst();
    if (m_steps.isEmpty())
        return {};
    // Ok and busy give up one count per press, and the returned copy has count 1; fail and drop
    // are removed at once. For "busy 2" then "fail 0x81": the first two presses get Busy, and the
    // third removes the used-up busy step and takes the fail.
    Step &first = m_steps.first();
    Step taken = first;
    taken.count = 1;
    if (first.kind == Step::Busy || first.kind == Step::Ok)
        --first.count;
    else
        m_steps.removeFirst();
    return taken;
}

void SimulatorFaultPlan::setSteps(const QList<Step> &steps)
{
    std::lock_guard lock(m_mutex);
    // Marking the plan loaded keeps the file from ever replacing these steps.
    m_loaded = true;
    m_steps = steps;
}
