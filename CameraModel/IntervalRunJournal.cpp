/*
 * Keeps one interval run's state in interval-run.json, in the state directory or in a directory
 * set for tests, so a run can be taken up again after the program restarts. write stores a Record
 * as compact JSON through QSaveFile, so readers see either the old file or the new one, whole.
 * read parses and validates the file. Every query goes through read, so a file that fails the
 * checks counts as no run. resumeUnfinishedRun rebuilds the matching start command from the
 * record, counts shots whose time has passed as failed, and posts the command to the camera.
 */
#include "IntervalRunJournal.h"

#include "AppPaths.h"
#include "CameraModel.h"
#include "Commands/IntervalBulbShootingStartCommand.h"
#include "Commands/IntervalShootingStartCommand.h"
#include "Commands/IntervalWeekDaysBulbShootingStartCommand.h"
#include "Commands/IntervalWeekDaysShootingStartCommand.h"
#include "TimeSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <mutex>

namespace {
// Guards testDirectory, which path reads and setDirectoryForTesting writes, possibly from
// different threads.
std::mutex directoryMutex;
QString testDirectory;

// Larger files are no journal of ours.
constexpr qint64 MaximumJournalBytes = 64 * 1024;
// Far beyond any real run, and small enough that counts and millisecond dates cannot overflow.
constexpr int MaximumJournalCount = 1 << 28;
// In seconds; together with the count limit it bounds the millisecond sums a resume makes.
constexpr double MaximumJournalFramesInterval = 1e9;

QString kindName(IntervalRunJournal::Kind kind)
{
    // These names are what the file stores, and kindFromName must find each one, so renaming one
    // makes older journals unreadable.
    switch (kind) {
    case IntervalRunJournal::Kind::Plain:
        return QStringLiteral("plain");
    case IntervalRunJournal::Kind::Bulb:
        return QStringLiteral("bulb");
    case IntervalRunJournal::Kind::WeekDays:
        return QStringLiteral("weekdays");
    case IntervalRunJournal::Kind::WeekDaysBulb:
        return QStringLiteral("weekdays-bulb");
    }
    return {};
}

std::optional<IntervalRunJournal::Kind> kindFromName(const QString &name)
{
    for (auto kind : {IntervalRunJournal::Kind::Plain, IntervalRunJournal::Kind::Bulb,
                      IntervalRunJournal::Kind::WeekDays, IntervalRunJournal::Kind::WeekDaysBulb}) {
        if (kindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

// An invalid date is stored as an empty text, which reads back as an invalid date; read rejects
// that for the next shot date.
QString dateText(const QDateTime &date)
{
    return date.isValid() ? date.toString(Qt::ISODateWithMs) : QString();
}
} // namespace

QString IntervalRunJournal::path()
{
    std::lock_guard lock(directoryMutex);
    const QString directory = testDirectory.isEmpty() ? AppPaths::stateDirectory() : testDirectory;
    // No directory gives an empty path: write then fails, read finds no file, and remove does
    // nothing.
    return directory.isEmpty() ? QString() : QDir(directory).filePath(QStringLiteral("interval-run.json"));
}

void IntervalRunJournal::setDirectoryForTesting(const QString &directory)
{
    std::lock_guard lock(directoryMutex);
    testDirectory = directory;
}

bool IntervalRunJournal::write(const Record &record)
{
    const QString file = path();
    if (file.isEmpty())
        return false;
    // The start time keeps hours and minutes only; seconds are lost on the way through the file.
    QJsonObject object{
        {QStringLiteral("kind"), kindName(record.kind)},
        {QStringLiteral("startDate"), dateText(record.startDate)},
        {QStringLiteral("startTime"), record.startTime.isValid() ? record.startTime.toString(QStringLiteral("HH:mm")) : QString()},
        {QStringLiteral("numOfShotsEachDay"), record.numOfShotsEachDay},
        {QStringLiteral("framesInterval"), record.framesInterval},
        {QStringLiteral("exposure"), record.exposure},
        {QStringLiteral("numOfTakenShots"), record.numOfTakenShots},
        {QStringLiteral("numOfFailedShots"), record.numOfFailedShots},
        {QStringLiteral("numOfShotsLeft"), record.numOfShotsLeft},
        {QStringLiteral("nextShotStartDate"), dateText(record.nextShotStartDate)},
    };
    QJsonArray days;
    for (int day : record.daysOfWeek)
        days.append(day);
    object.insert(QStringLiteral("daysOfWeek"), days);
    // QSaveFile writes to a temporary file and replaces the journal only on commit, so a failed
    // write leaves the previous journal in place.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return out.commit();
}

std::optional<IntervalRunJournal::Record> IntervalRunJournal::read()
{
    QFile in(path());
    // Oversized files are refused before any reading; a missing file fails to open.
    if (!in.open(QIODevice::ReadOnly) || in.size() > MaximumJournalBytes)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(in.read(MaximumJournalBytes));
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto kind = kindFromName(object.value(QStringLiteral("kind")).toString());
    if (!kind)
        return std::nullopt;
    Record record;
    record.kind = *kind;
    record.startDate = QDateTime::fromString(object.value(QStringLiteral("startDate")).toString(), Qt::ISODateWithMs);
    record.startTime = QTime::fromString(object.value(QStringLiteral("startTime")).toString(), QStringLiteral("HH:mm"));
    // A missing or wrongly typed field reads as 0 or as an empty text. The checks below reject the
    // cases where that matters, such as a missing next shot date.
    record.numOfShotsEachDay = object.value(QStringLiteral("numOfShotsEachDay")).toInt();
    record.framesInterval = object.value(QStringLiteral("framesInterval")).toDouble();
    record.exposure = object.value(QStringLiteral("exposure")).toDouble();
    record.numOfTakenShots = object.value(QStringLiteral("numOfTakenShots")).toInt();
    record.numOfFailedShots = object.value(QStringLiteral("numOfFailedShots")).toInt();
    record.numOfShotsLeft = object.value(QStringLiteral("numOfShotsLeft")).toInt();
    record.nextShotStartDate = QDateTime::fromString(object.value(QStringLiteral("nextShotStartDate")).toString(), Qt::ISODateWithMs);
    for (const QJsonValue &day : object.value(QStringLiteral("daysOfWeek")).toArray()) {
        // Days outside 1 to 7 are dropped one by one; if none remain, a weekday record is rejected
        // below.
        if (day.toInt() >= 1 && day.toInt() <= 7)
            record.daysOfWeek << day.toInt();
    }
    const bool weekDays = record.kind == Kind::WeekDays || record.kind == Kind::WeekDaysBulb;
    const bool bulb = record.kind == Kind::Bulb || record.kind == Kind::WeekDaysBulb;
    // The taken and failed counts may reach MaximumJournalCount, while shots left and shots per
    // day are limited to the camera model's maximum. Bulb kinds also need a finite, positive
    // exposure.
    const auto isCount = [](int count) { return count >= 0 && count <= MaximumJournalCount; };
    // A record this program could not have written is not resumed: the interval and exposure
    // must be usable and the dates in reach of the millisecond arithmetic of a resume.
    if (!std::isfinite(record.framesInterval) || record.framesInterval < CameraModel::IntervalShootingMinimumFramesInterval
        || record.framesInterval > MaximumJournalFramesInterval
        || (bulb && !(std::isfinite(record.exposure) && record.exposure > 0))
        || !record.nextShotStartDate.isValid() || !isCount(record.numOfTakenShots)
        || !isCount(record.numOfFailedShots) || record.numOfShotsLeft < 0
        || record.numOfShotsLeft > CameraModel::IntervalShootingMaximumNumOfShots
        || (weekDays && (record.daysOfWeek.isEmpty() || !record.startTime.isValid() || record.numOfShotsEachDay < 0
                         || record.numOfShotsEachDay > CameraModel::IntervalShootingMaximumNumOfShots)))
        return std::nullopt;
    return record;
}

void IntervalRunJournal::remove()
{
    const QString file = path();
    if (!file.isEmpty())
        QFile::remove(file);
}

QString IntervalRunJournal::setAsideUnreadableRun()
{
    const QString file = path();
    // Returns empty when there is no journal or when it reads as a run. Otherwise it moves the
    // journal to the first free name among .unreadable and .unreadable-2 up to .unreadable-999,
    // and returns the new path. If no move succeeds it returns the journal's own path, because the
    // first failed rename ends the search.
    if (file.isEmpty() || !QFileInfo::exists(file) || read())
        return {};
    for (int number = 1; number < 1000; ++number) {
        const QString target = file + (number == 1 ? QStringLiteral(".unreadable") : QStringLiteral(".unreadable-%1").arg(number));
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(file, target))
            return target;
        break;
    }
    qWarning("Could not set the unreadable interval run journal %s aside", qPrintable(file));
    return file;
}

bool IntervalRunJournal::hasUnfinishedRun()
{
    // Only a journal that passes read's checks counts; an unreadable one reports false until it is
    // set aside or removed.
    return read().has_value();
}

QString IntervalRunJournal::describeUnfinishedRun()
{
    const auto record = read();
    if (!record)
        return {};
    const QString counts = QCoreApplication::translate("IntervalRunJournal", "%1 taken, %2 failed")
                               .arg(record->numOfTakenShots)
                               .arg(record->numOfFailedShots);
    // The next shot date as year-month-day, with the time to the second.
    const QString next = record->nextShotStartDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (record->kind == Kind::WeekDays || record->kind == Kind::WeekDaysBulb) {
        QStringList days;
        for (int day : record->daysOfWeek)
            days << QString::number(day);
        return QCoreApplication::translate("IntervalRunJournal",
                                           "Weekday interval run (days %1 from %2, %3 shots every %4 s): %5; next shot %6")
            .arg(days.join(QLatin1Char(',')), record->startTime.toString(QStringLiteral("HH:mm")))
            .arg(record->numOfShotsEachDay)
            .arg(record->framesInterval)
            .arg(counts, next);
    }
    return QCoreApplication::translate("IntervalRunJournal", "Interval run (every %1 s): %2, %3 left; next shot %4")
        .arg(record->framesInterval)
        .arg(counts)
        .arg(record->numOfShotsLeft)
        .arg(next);
}

bool IntervalRunJournal::resumeUnfinishedRun(const std::shared_ptr<CameraModel> &camera)
{
    const auto record = read();
    if (!record || !camera || !camera->commandProcessor())
        return false;
    const bool bulb = record->kind == Kind::Bulb || record->kind == Kind::WeekDaysBulb;
    // A bulb run needs the camera in bulb mode, and a plain run needs it out of bulb mode. A
    // mismatch returns false and leaves the journal for a later try.
    if (bulb != camera->isCameraInBulbMode())
        return false;
    const QDateTime now = TimeSource::now();
    int missed = 0;
    std::shared_ptr<BaseIntervalShootingStartCommand> run;
    // The missed count is capped at the camera model's maximum number of shots, so stepping
    // through a very old record always stops.
    if (record->kind == Kind::WeekDays || record->kind == Kind::WeekDaysBulb) {
        // Step through the schedule from the recorded date: every date already passed is missed.
        for (QDateTime date = record->nextShotStartDate;
             date.isValid() && date < now && missed < CameraModel::IntervalShootingMaximumNumOfShots; ++missed)
            date = IntervalWeekDaysShootingStartCommand::calculateNextShotDate(
                date, record->daysOfWeek, record->startTime, record->numOfShotsEachDay, record->framesInterval);
        std::shared_ptr<IntervalWeekDaysShootingStartCommand> weekDays;
        if (bulb)
            weekDays = std::make_shared<IntervalWeekDaysBulbShootingStartCommand>(
                camera, record->daysOfWeek, record->startTime, record->numOfShotsEachDay, record->framesInterval,
                record->exposure);
        else
            weekDays = std::make_shared<IntervalWeekDaysShootingStartCommand>(
                camera, record->daysOfWeek, record->startTime, record->numOfShotsEachDay, record->framesInterval);
        weekDays->setResumed(true);
        run = weekDays;
    } else {
        // Example: next shot at 10:00:00, now 10:00:25, interval 10 s. behind is 25000 ms and
        // passed is (25000 + 9999) / 10000 = 3, so the run restarts at 10:00:30, the first slot
        // not before now. With 5 shots left, 2 remain.
        const qint64 intervalMs = std::llround(record->framesInterval * 1000.0);
        QDateTime next = record->nextShotStartDate;
        const qint64 behind = next.msecsTo(now);
        if (behind > 0) {
            const qint64 passed = (behind + intervalMs - 1) / intervalMs;
            // Missed shots never exceed the shots left, so left stays at 0 or above.
            missed = int(std::min<qint64>(passed, record->numOfShotsLeft));
            next = next.addMSecs(qint64(missed) * intervalMs);
        }
        const int left = record->numOfShotsLeft - missed;
        if (bulb)
            run = std::make_shared<IntervalBulbShootingStartCommand>(camera, next, left, record->framesInterval,
                                                                     record->exposure);
        else
            run = std::make_shared<IntervalShootingStartCommand>(camera, next, left, record->framesInterval);
    }
    // Missed shots join the failed count carried over from the journal.
    run->carryOverCounts(record->numOfTakenShots, record->numOfFailedShots + missed);
    // The journal is not removed here; forgetUnfinishedRun does that.
    camera->postCommand(run);
    return true;
}

void IntervalRunJournal::forgetUnfinishedRun()
{
    remove();
}
