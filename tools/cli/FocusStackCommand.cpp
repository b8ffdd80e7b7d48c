// korvelle-cli focus-stack: a focus series with the active camera, its pictures stored in the
// library, one line per shot. Live view is started for the series when it is off (the lens is
// driven through it) and stopped afterwards.
#include "CameraModel.h"
#include "CliCameraRun.h"
#include "EventLoopWait.h"
#include "FocusBracketingShootingNotifications.h"
#include "NotificationCenter.h"
#include "ShootingSequences.h"
#include "TimeSource.h"

#include <QDir>

namespace {
const char *const Usage = "--shots N --step 0..5 [--library DIR]";
// Real seconds: the camera starts live view at its own pace whatever the program clock's scale.
constexpr double LiveViewRealTimeout = 30.0;
constexpr int EndStopExitCode = 3;
const char *const StepNames[] = {"near3", "near2", "near1", "far1", "far2", "far3"};

struct Options
{
    int shots = -1;
    int step = -1;
    QString library;
};

bool parse(const QStringList &arguments, Options *options, QString *error)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(argument);
            return false;
        }
        const QString value = arguments.at(++i);
        bool ok = false;
        if (argument == QLatin1String("--shots")) {
            options->shots = value.toInt(&ok);
            if (!ok || options->shots < 1) {
                *error = QStringLiteral("--shots needs a number of at least 1, got '%1'").arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--step")) {
            options->step = value.toInt(&ok);
            if (!ok || options->step < 0 || options->step > 5) {
                *error = QStringLiteral("--step needs 0 (largest step near) to 5 (largest step far), got '%1'").arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--library")) {
            options->library = QDir(value).absolutePath();
        } else {
            *error = QStringLiteral("unexpected argument '%1'").arg(argument);
            return false;
        }
    }
    if (options->shots < 0 || options->step < 0) {
        *error = QStringLiteral("--shots and --step are required");
        return false;
    }
    return true;
}

struct ShotLine
{
    bool ok = false;
    QString reason;
};

int run(CliCameraRun &cli, const std::shared_ptr<CameraModel> &camera, const Options &options, QTextStream &out)
{
    // Set up before live view or the series starts, so nothing taken in this run comes before it.
    cli.storePictures();

    // Remembers whether this command turned live view on, so that only then is it turned off at
    // the end; a live view that was already on is left on.
    const bool startedLiveView = !camera->isLiveViewModeActive();
    if (startedLiveView) {
        camera->startLiveViewMode();
        // The wait is the first live-view frame, not the mode flag. The real-seconds limit is
        // divided by the clock's scale, so at a scale of 10 the program waits 3 of its own
        // seconds.
        if (!EventLoopWait::until([&] { return !camera->evfImage().isNull(); }, LiveViewRealTimeout / TimeSource::scale())) {
            cli.error() << "live view did not start; the lens is driven through it\n";
            return 1;
        }
    }

    // Context object for the four observers below, which capture this function's locals by
    // reference.
    QObject guard;
    auto &center = NotificationCenter::defaultCenter();
    QList<ShotLine> shots;
    QStringList stored;
    int printed = 0;
    bool finished = false;
    QString endStop;
    QVariantMap progress;
    // At least 1, so a camera that reports 0 still gives each successful shot one file. With 2,
    // and shots 1 and 2 both ok, shot 3 takes stored[4] and stored[5].
    const int filesPerShot = std::max(1, camera->numOfImageFilesForEachShot());
    // A shot's line waits for its pictures (they arrive after the shot's notice), and is
    // printed with whatever came when the series is over.
    const auto printLines = [&](bool all) {
        // Counts the files already used by printed lines. Failed shots use none, so files are
        // matched to shots by position alone.
        int filesBefore = 0;
        for (int i = 0; i < printed; ++i)
            filesBefore += shots[i].ok ? filesPerShot : 0;
        while (printed < shots.size()) {
            const ShotLine &shot = shots[printed];
            const int available = int(stored.size()) - filesBefore;
            // A successful shot waits until all its files are in; a failed one prints at once.
            // With `all`, a short shot prints whatever it has.
            if (shot.ok && available < filesPerShot && !all)
                return;
            out << "shot " << printed + 1 << " planned " << StepNames[options.step]
                << (shot.ok ? QStringLiteral(" ok") : QStringLiteral(" failed ") + shot.reason);
            // mid clamps to what exists. With filesPerShot 2, filesBefore 4 and five stored names,
            // the line gets only stored[4]; with none it prints "-".
            const QStringList files = shot.ok ? stored.mid(filesBefore, filesPerShot) : QStringList{};
            out << " " << (files.isEmpty() ? QStringLiteral("-") : files.join(QLatin1Char(' '))) << "\n";
            filesBefore += shot.ok ? filesPerShot : 0;
            ++printed;
        }
        out.flush();
    };
    // No sender is given here, unlike the download observer, which names this camera.
    center.addObserver(FocusBracketingShootingShotDidEndNotificationName, nullptr, [&](const Notification &n) {
        // Missing keys give false and an empty reason.
        shots << ShotLine{n.userInfo.value(FocusBracketingShootingShotSucceededKey).toBool(),
                          n.userInfo.value(FocusBracketingShootingShotFailureReasonKey).toString()};
        printLines(false);
    }, &guard);
    // Each file name is appended in the order the downloads complete. That order is the only link
    // between a file and its shot.
    center.addObserver(CameraModelImageDownloadingCompletedNotificationString, camera.get(), [&](const Notification &n) {
        stored << n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString();
        printLines(false);
    }, &guard);
    // Only the latest progress map is kept. The counts printed at the end come from it and read 0
    // if no progress notice came.
    center.addObserver(FocusBracketingShootingProgressNotificationName, nullptr,
                       [&](const Notification &n) { progress = n.userInfo; }, &guard);
    // `finished` is the flag that waitForSequence watches. An end-stop text, if any, decides the
    // exit status later.
    center.addObserver(FocusBracketingShootingDidFinishNotificationName, nullptr, [&](const Notification &n) {
        endStop = n.userInfo.value(FocusBracketingShootingEndStopKey).toString();
        finished = true;
    }, &guard);

    // The camera is given the step index plus 10, so --step 0 sends 10 and --step 5 sends 15.
    if (!camera->focusBracketingShootingStart(options.shots, 10 + options.step)) {
        cli.error() << "the camera did not take the series\n";
        return 1;
    }
    // SIGTERM, SIGINT and SIGHUP: the series stops after the shot or step in progress.
    // A camera that goes away before the series starts never reports its end: stop waiting then.
    cli.waitForSequence(finished, [&] { return !camera->isSessionOpened(); },
                        [&] { camera->focusBracketingShootingStop(); });
    // Runs after the wait however it ended: finished, camera gone, or stopped by a signal.
    ShootingSequences::tearDown(ShootingSequences::Reason::Stop, camera.get());
    // Live view is stopped only here and only when this command started it, after the sequence is
    // torn down.
    if (startedLiveView)
        camera->stopLiveViewMode();
    // Comes before printLines(true), so file notices handled while draining still reach their
    // shot's line.
    cli.drainCameraQueue();
    // Prints every shot not yet printed, with partial files or "-".
    printLines(true);

    // Missing keys, or no progress notice at all, print 0.
    out << "taken " << progress.value(FocusBracketingShootingProgressNumOfTakenShotsKey).toInt() << ", failed "
        << progress.value(FocusBracketingShootingProgressNumOfFailedShotsKey).toInt();
    if (!endStop.isEmpty())
        out << ", stopped: " << endStop;
    out << "\n";
    // Library failures are reported in every case, but an end stop's exit code 3 takes precedence
    // over their result.
    const bool libraryKept = cli.reportLibraryFailures();
    if (!endStop.isEmpty())
        return EndStopExitCode;
    return libraryKept ? 0 : 1;
}

// Ties the command name, usage, help text, parse and run together.
CliCameraRun::Registration registration{"focus-stack", Usage,
                                        "take a focus series with the active camera (live view is started for it), "
                                        "storing its pictures in the library; one line per shot, then the counts; "
                                        "exit status 3 when the lens stopped at its end stop",
                                        parse, run};

} // namespace
