/*
 * Scripts and records the simulator's calls. enter logs each call, answers with the first queued
 * fault whose name and first argument match, and sleeps for the delay set for that name. Separate
 * counters make the next live-view frames fail or arrive damaged. One mutex guards all state, so
 * any thread may set up the script while the camera's threads call in.
 */
#include "CallScript.h"

#include "TimeSource.h"

namespace {
// "EdsSetPropertyData(0xb)" -> ("EdsSetPropertyData", "0xb"); "EdsSendCommand" -> (name, "")
std::pair<QString, QString> splitFunction(const QString &function)
{
    const QString trimmed = function.trimmed();
    const qsizetype open = trimmed.indexOf(QLatin1Char('('));
    // Without parentheses the whole text is the name and the argument is empty, which matches any
    // call.
    if (open < 0)
        return {trimmed, {}};
    QString argument = trimmed.mid(open + 1);
    argument.chop(argument.endsWith(QLatin1Char(')')) ? 1 : 0);
    // Only the first comma-separated argument is kept: "f(1, 2)" gives "1".
    return {trimmed.left(open).trimmed(), argument.section(QLatin1Char(','), 0, 0).trimmed()};
}
} // namespace

bool CallScript::argumentMatches(const QString &scripted, const QString &actual)
{
    if (scripted.isEmpty())
        return true;
    if (scripted.compare(actual, Qt::CaseInsensitive) == 0)
        return true;
    bool scriptedOk = false, actualOk = false;
    // Base 0 lets hex and decimal spellings match, so "0xb" equals "11".
    const qlonglong a = scripted.toLongLong(&scriptedOk, 0);
    const qlonglong b = actual.toLongLong(&actualOk, 0);
    return scriptedOk && actualOk && a == b;
}

EdsError CallScript::enter(const QString &name, const QStringList &arguments)
{
    double delaySeconds = 0;
    EdsError answer = EDS_ERR_OK;
    {
        std::lock_guard lock(m_mutex);
        m_log.append(name + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')'));
        delaySeconds = m_delays.value(name, 0);
        const QString first = arguments.value(0);
        // Faults are tried in the order they were added, and at most one answers per call. Its
        // count drops by one, and it is removed when used up.
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
            if (it->name == name && argumentMatches(it->firstArgument, first)) {
                answer = it->code;
                if (--it->remaining <= 0)
                    m_faults.erase(it);
                break;
            }
        }
    }
    // Sleeping after the lock is released keeps a delayed call from blocking scripting and other
    // calls.
    TimeSource::sleep(delaySeconds);
    return answer;
}

void CallScript::failNext(const QString &function, EdsError code, int count)
{
    if (count <= 0)
        return;
    const auto [name, argument] = splitFunction(function);
    std::lock_guard lock(m_mutex);
    m_faults.append(Fault{name, argument, code, count});
}

void CallScript::delay(const QString &function, double seconds)
{
    std::lock_guard lock(m_mutex);
    // A delay of zero or less removes the entry instead of storing it.
    if (seconds > 0)
        m_delays.insert(splitFunction(function).first, seconds);
    else
        m_delays.remove(splitFunction(function).first);
}

void CallScript::failNextFrames(int count)
{
    std::lock_guard lock(m_mutex);
    // Replaces any earlier count instead of adding to it; negative counts become zero.
    m_frameFailures = qMax(0, count);
}

bool CallScript::takeFrameFailure()
{
    std::lock_guard lock(m_mutex);
    if (m_frameFailures <= 0)
        return false;
    --m_frameFailures;
    return true;
}

void CallScript::damageNextFrames(int count)
{
    std::lock_guard lock(m_mutex);
    m_frameDamages = qMax(0, count);
}

bool CallScript::takeFrameDamage()
{
    std::lock_guard lock(m_mutex);
    if (m_frameDamages <= 0)
        return false;
    --m_frameDamages;
    return true;
}

QStringList CallScript::log() const
{
    // A deep copy: the caller's list and strings share no data with the log that the camera's
    // threads go on appending to. A shared copy released on another thread leaves the log's
    // next growth unordered against that release (Qt checks sharing with a relaxed load).
    std::lock_guard lock(m_mutex);
    QStringList copy;
    copy.reserve(m_log.size());
    for (const QString &entry : m_log)
        copy.append(QString(entry.constData(), entry.size()));
    return copy;
}

void CallScript::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

void CallScript::reset()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
    m_faults.clear();
    m_delays.clear();
    m_frameFailures = 0;
    m_frameDamages = 0;
}
