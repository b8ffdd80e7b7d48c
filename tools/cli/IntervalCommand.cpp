// korvelle-cli interval: runs an interval run (or the weekday schedule) with the active camera
// and stores its pictures in the library, printing one line per shot.
#include "CameraModel.h"
#include "CliCameraRun.h"
#include "IntervalShootingNotifications.h"
#include "NotificationCenter.h"
#include "PreferenceKeys.h"
#include "PreferenceStore.h"
#include "ShootingSequences.h"
#include "TimeSource.h"

#include <QDir>

namespace {
// Start and end forms are kept as text by parse and only checked in makePlan.
const char *const Usage = "--every SECONDS [--start now|after:SECONDS|at:YYYY-MM-DDTHH:MM|weekdays:DAYS@HH:MM] "
                          "[--end frames:N|at:YYYY-MM-DDTHH:MM|daily:N|until:HH:MM] [--for SECONDS] [--library DIR]";

struct Options
{
    // 0 means --every was not given; parse requires it.
    double every = 0;
    QString start = QStringLiteral("now");
    QString end = QStringLiteral("frames:10");
    // parse rejects 0 for --for, so 0 here can only mean the option was absent.
    double forSeconds = 0; // 0: no limit
    QString library;
};

// weekDays decides which fields count. startDate is used for a single run; days and startTime for
// the schedule. numOfShots is the run's total, or the count for each day.
struct Plan
{
    bool weekDays = false;
    QDateTime startDate;
    QList<int> days;
    QTime startTime;
    int numOfShots = 0;
};

// Rejects text that is not a number, infinities, NaN and negatives, but accepts 0. `seconds` is
// written even when the text is rejected.
bool parseSeconds(const QString &text, double *seconds)
{
    bool ok = false;
    *seconds = text.toDouble(&ok);
    return ok && std::isfinite(*seconds) && *seconds >= 0;
}

// Arguments are read in pairs; a lone last argument fails with "needs a value" whatever its name.
// Later repeats overwrite earlier ones.
bool parse(const QStringList &arguments, Options *options, QString *error)
{
    bool haveEvery = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(argument);
            return false;
        }
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--every")) {
            haveEvery = parseSeconds(value, &options->every);
            // The lower bound is CameraModel's constant, while the message says 1.
            if (!haveEvery || options->every < CameraModel::IntervalShootingMinimumFramesInterval) {
                *error = QStringLiteral("--every needs a number of seconds of at least 1, got '%1'").arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--start")) {
            options->start = value;
        } else if (argument == QLatin1String("--end")) {
            options->end = value;
        } else if (argument == QLatin1String("--for")) {
            if (!parseSeconds(value, &options->forSeconds) || options->forSeconds <= 0) {
                *error = QStringLiteral("--for needs a positive number of seconds, got '%1'").arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--library")) {
            options->library = QDir(value).absolutePath();
        } else {
            *error = QStringLiteral("unexpected argument '%1'").arg(argument);
            return false;
        }
    }
    if (!haveEvery) {
        *error = QStringLiteral("--every is required");
        return false;
    }
    return true;
}

QDateTime parseDate(const QString &text)
{
    // Gives an invalid QDateTime when the text does not match. Every caller checks isValid before
    // using the value.
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm"));
}

// The start and end choices as a run's parameters, as the interval panel turns them.
bool makePlan(const Options &options, Plan *plan, QString *error)
{
    // One reading of the clock serves every start form.
    const QDateTime now = TimeSource::now();
    const QString &start = options.start;
    double seconds = 0;
    if (start == QLatin1String("now")) {
        plan->startDate = now.addSecs(1);
    } else if (start.startsWith(QLatin1String("after:")) && parseSeconds(start.mid(6), &seconds)) {
        // after:90 starts 90000 ms from now; after:0.5 starts 500 ms from now.
        plan->startDate = now.addMSecs(qint64(seconds * 1000));
    } else if (start.startsWith(QLatin1String("at:")) && parseDate(start.mid(3)).isValid()) {
        plan->startDate = parseDate(start.mid(3));
    } else if (start.startsWith(QLatin1String("weekdays:")) && start.contains(QLatin1Char('@'))) {
        plan->weekDays = true;
        const QString body = start.mid(9);
        const qsizetype at = body.indexOf(QLatin1Char('@'));
        plan->startTime = QTime::fromString(body.mid(at + 1), QStringLiteral("HH:mm"));
        for (const QString &day : body.left(at).split(QLatin1Char(','))) {
            bool ok = false;
            const int number = day.toInt(&ok);
            if (!ok || number < 1 || number > 7) {
                *error = QStringLiteral("weekday '%1' is not a day number 1 (Monday) to 7 (Sunday)").arg(day);
                return false;
            }
            // Repeats are dropped, so "1,1,2" gives [1, 2].
            if (!plan->days.contains(number))
                plan->days << number;
        }
        // The time is checked after the days, so a bad day number is reported first.
        if (!plan->startTime.isValid()) {
            *error = QStringLiteral("--start weekdays: needs a time HH:MM after '@'");
            return false;
        }
    } else {
        *error = QStringLiteral("--start '%1' is not now, after:SECONDS, at:YYYY-MM-DDTHH:MM or weekdays:DAYS@HH:MM").arg(start);
        return false;
    }

    const QString &end = options.end;
    bool ok = false;
    // The end forms depend on the start. frames: and at: go with a single run, daily: and until:
    // with weekdays; any mismatch leaves ok false.
    if (!plan->weekDays && end.startsWith(QLatin1String("frames:"))) {
        plan->numOfShots = end.mid(7).toInt(&ok);
    } else if (!plan->weekDays && end.startsWith(QLatin1String("at:")) && parseDate(end.mid(3)).isValid()) {
        // The count comes from CameraModel, using the span from startDate to the end date at the
        // interval --every.
        plan->numOfShots = CameraModel::intervalShootingNumOfShots(plan->startDate, parseDate(end.mid(3)), options.every);
        ok = true;
    } else if (plan->weekDays && end.startsWith(QLatin1String("daily:"))) {
        plan->numOfShots = end.mid(6).toInt(&ok);
    } else if (plan->weekDays && end.startsWith(QLatin1String("until:"))) {
        const QTime until = QTime::fromString(end.mid(6), QStringLiteral("HH:mm"));
        ok = until.isValid();
        // Computed even for an invalid until time; ok is false then, so the plan is rejected
        // below.
        plan->numOfShots = CameraModel::intervalShootingNumOfShotsEachDay(plan->startTime, until, options.every);
    }
    // 0 shots passes this check; negative counts fail. The message is chosen by whether the start
    // was a weekday schedule.
    if (!ok || plan->numOfShots < 0) {
        *error = plan->weekDays ? QStringLiteral("with --start weekdays: --end must be daily:N or until:HH:MM, got '%1'").arg(end)
                                : QStringLiteral("--end must be frames:N or at:YYYY-MM-DDTHH:MM, got '%1'").arg(end);
        return false;
    }
    // Each form is capped by CameraModel's maximum, a per-day count included.
    if (plan->numOfShots > CameraModel::IntervalShootingMaximumNumOfShots) {
        *error = QStringLiteral("--end asks for more than %1 shots").arg(CameraModel::IntervalShootingMaximumNumOfShots);
        return false;
    }
    return true;
}

// The arguments, their start and end checked by making a plan; the run's own plan is made once
// the camera is ready.
bool parseAndCheck(const QStringList &arguments, Options *options, QString *error)
{
    // The plan itself is discarded. Errors from parse are reported before errors from makePlan,
    // which only runs if parse succeeds.
    Plan plan;
    return parse(arguments, options, error) && makePlan(*options, &plan, error);
}

// Milliseconds are kept so the planned and actual times of one shot can be compared.
QString timeText(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

int run(CliCameraRun &cli, const std::shared_ptr<CameraModel> &camera, const Options &options, QTextStream &out)
{
    // Dates after "now" count from the moment the camera is ready.
    Plan plan;
    QString error;
    // Made again from a fresh clock reading, so now and after: count from this moment. The options
    // already passed makePlan in parseAndCheck.
    makePlan(options, &plan, &error);
    cli.storePictures();

    QObject guard;
    auto &center = NotificationCenter::defaultCenter();
    bool finished = false;
    QVariantMap progress;
    // Each shot prints as soon as its notice arrives, and each line is flushed at once.
    center.addObserver(IntervalShootingShotDidEndNotificationName, nullptr, [&](const Notification &n) {
        const QVariantMap &shot = n.userInfo;
        out << "shot " << shot.value(IntervalShootingShotNumberKey).toInt() << " planned "
            << timeText(shot.value(IntervalShootingShotPlannedDateKey).toDateTime()) << " actual "
            << timeText(shot.value(IntervalShootingShotActualDateKey).toDateTime());
        if (shot.value(IntervalShootingShotSucceededKey).toBool())
            out << " ok\n";
        else
            out << " failed " << shot.value(IntervalShootingShotFailureReasonKey).toString() << "\n";
        out.flush();
    }, &guard);
    center.addObserver(IntervalShootingProgressNotificationName, nullptr,
                       [&](const Notification &n) { progress = n.userInfo; }, &guard);
    center.addObserver(IntervalShootingDidFinishNotificationName, nullptr,
                       [&](const Notification &) { finished = true; }, &guard);

    // Passed only to the bulb start calls. The failure message below points at it when it is not
    // above 0.
    const double exposure = PreferenceStore::standard().value(BulbShootingMaximumTimePreferenceKey).toDouble();
    // Bulb mode is read once, before starting, and picks both the start call and the hint in the
    // failure message.
    const bool bulb = camera->isCameraInBulbMode();
    bool started = false;
    if (plan.weekDays)
        started = bulb ? camera->intervalBulbShootingStart(plan.days, plan.startTime, plan.numOfShots, options.every, exposure)
                       : camera->intervalShootingStart(plan.days, plan.startTime, plan.numOfShots, options.every);
    else
        started = bulb ? camera->intervalBulbShootingStart(plan.startDate, plan.numOfShots, options.every, exposure)
                       : camera->intervalShootingStart(plan.startDate, plan.numOfShots, options.every);
    if (!started) {
        cli.error() << "the camera did not take the run"
                    << (bulb ? " (bulb mode: the exposure time must be more than 0)" : "") << "\n";
        return 1;
    }
    // Without --for the run ends by itself (or never, for the weekday schedule).
    // SIGTERM, SIGINT and SIGHUP: the run stops after the shot in progress, its shutter closed.
    const bool timeLimited = options.forSeconds > 0;
    // Taken after the run has started, so the --for limit does not include start-up.
    const QDateTime begun = TimeSource::now();
    cli.waitForSequence(finished,
                        [&] { return timeLimited && begun.msecsTo(TimeSource::now()) >= qint64(options.forSeconds * 1000); },
                        [&] { camera->intervalShootingStop(); });
    ShootingSequences::tearDown(ShootingSequences::Reason::Stop, camera.get());
    cli.drainCameraQueue();

    // Missing keys read 0.
    const int left = progress.value(IntervalShootingProgressNumOfShotsLeftKey).toInt();
    // For weekdays "unlimited" is printed. Without any progress notice the planned count is
    // printed instead of the 0 a missing key would give.
    out << "taken " << progress.value(IntervalShootingProgressNumOfTakenShotsKey).toInt() << ", failed "
        << progress.value(IntervalShootingProgressNumOfFailedShotsKey).toInt() << ", left "
        << (plan.weekDays ? QStringLiteral("unlimited") : QString::number(progress.isEmpty() ? plan.numOfShots : left))
        << "\n";
    // The exit status depends only on the library report; failed shots do not change it.
    return cli.reportLibraryFailures() ? 0 : 1;
}

// Uses parseAndCheck, so bad --start and --end values fail at the parse step.
CliCameraRun::Registration registration{"interval", Usage,
                                        "run an interval run or a weekday schedule with the active camera, storing its "
                                        "pictures in the library; one line per shot, then the counts",
                                        parseAndCheck, run};

} // namespace
