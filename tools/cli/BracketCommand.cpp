// korvelle-cli bracket: an exposure-bracketing series with the active camera, its pictures
// stored in the library; one line per frame (its planned exposure, whether it came out as
// planned, why not, its file), then the counts.
#include "CameraModel.h"
#include "CliCameraRun.h"
#include "EventLoopWait.h"
#include "ExposureBracketingSeries.h"
#include "ExposureBracketingShootingNotifications.h"
#include "NotificationCenter.h"
#include "PictureExposureCheck.h"
#include "ShootingSequences.h"

#include <QDir>

namespace {
const char *const Usage = "--shots N [--increment 1/3|1/2|2/3|1|4/3|3/2|5/3|2] [--mode aperture|shutter] [--library DIR]";
// How long the files of a taken frame may take to arrive once the series has ended.
constexpr double PictureTimeout = 60.0;

struct Options
{
    // Stays 0 when --shots is not given; parse accepts only 2 or more.
    int shots = 0;
    // Otherwise it is the position in parse's list of increments; for example, '1' gives 3.
    int increment = -1; // -1: the camera model's own choice
    int mode = 0;       // 0: the camera model's own choice
    QString library;
};

// Every option takes a value, so the loop consumes pairs. A last argument without a value fails as
// 'needs a value' before its name is checked, so an unknown trailing word is reported that way
// too.
bool parse(const QStringList &arguments, Options *options, QString *error)
{
    static const QStringList increments{"1/3", "1/2", "2/3", "1", "4/3", "3/2", "5/3", "2"};
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(argument);
            return false;
        }
        const QString value = arguments.at(++i);
        if (argument == QLatin1String("--shots")) {
            bool ok = false;
            options->shots = value.toInt(&ok);
            if (!ok || options->shots < 2) {
                *error = QStringLiteral("--shots needs a number of at least 2, got '%1'").arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--increment")) {
            // The value's position in the list becomes the increment; an unlisted value such as
            // 3/4 gives -1 and is refused.
            options->increment = int(increments.indexOf(value));
            if (options->increment < 0) {
                *error = QStringLiteral("--increment must be one of %1, got '%2'").arg(increments.join(QLatin1Char('|')), value);
                return false;
            }
        } else if (argument == QLatin1String("--mode")) {
            if (value == QLatin1String("aperture"))
                options->mode = ExposureBracketingSeries::Aperture;
            else if (value == QLatin1String("shutter"))
                options->mode = ExposureBracketingSeries::ShutterSpeed;
            else {
                *error = QStringLiteral("--mode must be aperture or shutter, got '%1'").arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--library")) {
            // Made absolute against the current folder at parse time.
            options->library = QDir(value).absolutePath();
        } else {
            *error = QStringLiteral("unexpected argument '%1'").arg(argument);
            return false;
        }
    }
    if (options->shots == 0) {
        *error = QStringLiteral("--shots is required");
        return false;
    }
    return true;
}

// Chooses the mode and increment asked for; false with a reason when the camera does not allow them.
bool choose(CameraModel &camera, const Options &options, QString *error)
{
    // An empty list means the camera's AE mode offers no bracketing at all.
    const QVariantList modes = camera.exposureBracketingModePossibleValues().toList();
    if (modes.isEmpty()) {
        *error = QStringLiteral("the camera's AE mode allows no exposure bracketing (set it to Tv, Av or M)");
        return false;
    }
    // Mode 0 leaves the camera's current mode; any other mode must be among those offered before
    // it is set.
    if (options.mode != 0) {
        if (!modes.contains(options.mode)) {
            *error = QStringLiteral("the camera's AE mode does not let the %1 be varied")
                         .arg(options.mode == ExposureBracketingSeries::Aperture ? "aperture" : "shutter speed");
            return false;
        }
        camera.setExposureBracketingMode(options.mode);
    }
    // The same applies to the increment: -1 leaves the camera's own.
    if (options.increment >= 0) {
        if (!camera.exposureBracketingIncrementPossibleValues().toList().contains(options.increment)) {
            *error = QStringLiteral("the camera's exposure steps do not allow that increment");
            return false;
        }
        camera.setExposureBracketingIncrement(options.increment);
    }
    return true;
}

// One shot as its end notification reports it, plus the files matched to it later.
struct Frame
{
    int number = 0;
    QVariantMap planned;
    bool taken = false;
    QString reason;
    QStringList files;
};

int run(CliCameraRun &cli, const std::shared_ptr<CameraModel> &camera, const Options &options, QTextStream &out)
{
    QString error;
    // The mode and increment are applied first, so the series below is computed with them.
    if (!choose(*camera, options, &error)) {
        cli.error() << error << "\n";
        return 1;
    }
    // An empty series means this shot count does not fit the current exposure with this increment.
    const QVariantList series = camera->exposureBracketingValuesWithNumOfShots(options.shots);
    if (series.isEmpty()) {
        cli.error() << "no series of " << options.shots
                    << " shots is possible from the camera's current exposure with this increment\n";
        return 1;
    }
    cli.storePictures();

    QObject guard;
    auto &center = NotificationCenter::defaultCenter();
    bool finished = false;
    QList<Frame> frames;
    QStringList arrived; // files not yet given to a frame
    // A frame is complete with this many files; for example, 2 when each shot yields two image
    // files.
    const int filesPerShot = camera->numOfImageFilesForEachShot();
    int printed = 0, taken = 0, failed = 0;
    // Frames are printed in order, each once its files are in (a failed frame has none).
    const auto printReady = [&](bool flush) {
        // Hands arrived files, oldest first, to taken frames still short of files, in frame order;
        // files are matched to frames by arrival order alone, and failed frames take none.
        for (Frame &frame : frames) {
            if (frame.taken && frame.files.size() < filesPerShot && !arrived.isEmpty())
                while (frame.files.size() < filesPerShot && !arrived.isEmpty())
                    frame.files << arrived.takeFirst();
        }
        while (printed < frames.size()) {
            Frame &frame = frames[printed];
            // Without flush, printing stops at the first taken frame still waiting for files, so
            // the lines stay in shot order.
            if (frame.taken && frame.files.size() < filesPerShot && !flush)
                return;
            // Reached only on flush: a taken frame that got no file is counted as failed.
            if (frame.taken && frame.files.isEmpty())
                frame.taken = false, frame.reason = QStringLiteral("no picture arrived");
            for (const QString &file : std::as_const(frame.files)) {
                const auto recorded = PictureExposureCheck::read(file);
                const QString mismatch = recorded ? PictureExposureCheck::mismatch(*recorded, frame.planned)
                                                  : QStringLiteral("the picture records no exposure");
                // The first mismatch found among a frame's files turns it into a failure with that
                // reason.
                if (frame.taken && !mismatch.isEmpty())
                    frame.taken = false, frame.reason = mismatch;
            }
            frame.taken ? ++taken : ++failed;
            // describe() loses its spaces so that the line splits cleanly at spaces, as in
            // 'planned 1/80,f/5.6'.
            out << "shot " << frame.number << " planned " << ExposureBracketingSeries::describe(frame.planned).remove(QLatin1Char(' '))
                << (frame.taken ? " ok" : " failed " + frame.reason) << " "
                << (frame.files.isEmpty() ? QStringLiteral("-") : frame.files.join(QLatin1Char(','))) << "\n";
            // Flushed per line so that a reader sees each frame as soon as it is printed.
            out.flush();
            ++printed;
        }
    };
    // Each ended shot adds a frame in notification order and then prints any frames now ready.
    center.addObserver(ExposureBracketingShootingShotDidEndNotificationName, nullptr, [&](const Notification &n) {
        const QVariantMap &info = n.userInfo;
        frames << Frame{info.value(ExposureBracketingShootingShotNumberKey).toInt(),
                        info.value(ExposureBracketingShootingShotPlannedExposureKey).toMap(),
                        info.value(ExposureBracketingShootingShotSucceededKey).toBool(),
                        info.value(ExposureBracketingShootingShotFailureReasonKey).toString(), {}};
        printReady(false);
    }, &guard);
    // Takes only downloads from this camera.
    center.addObserver(CameraModelImageDownloadingCompletedNotificationString, camera.get(), [&](const Notification &n) {
        arrived << n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString();
        printReady(false);
    }, &guard);
    // finished becomes true only once the camera reports that bracketing is no longer in progress.
    center.addObserver(ExposureBracketingShootingDidFinishNotificationName, nullptr,
                       [&](const Notification &) { finished = !camera->isExposureBracketingShootingInProgress(); }, &guard);

    camera->exposureBracketingShootingStartWithNumOfShots(options.shots);
    // SIGTERM, SIGINT and SIGHUP: the series stops after the step in progress and the exposure is put back.
    // A camera that goes away before the series starts never reports its end: stop waiting then.
    cli.waitForSequence(finished, [&] { return !camera->isSessionOpened(); },
                        [&] { camera->exposureBracketingShootingStop(); });
    // After the series ends, waits up to PictureTimeout for every taken frame to get all its
    // files.
    EventLoopWait::until([&] {
        return std::all_of(frames.cbegin(), frames.cend(),
                           [&](const Frame &f) { return !f.taken || f.files.size() >= filesPerShot; });
    }, PictureTimeout);
    // Prints every remaining frame, marking a taken frame without files as failed.
    printReady(true);
    ShootingSequences::tearDown(ShootingSequences::Reason::Stop, camera.get());
    cli.drainCameraQueue();

    out << "taken " << taken << ", failed " << failed << "\n";
    const bool libraryKept = cli.reportLibraryFailures();
    // Exit 0 needs no failed frame, a kept library and one line for every planned frame; a series
    // stopped early prints fewer lines and exits 1.
    return failed == 0 && libraryKept && printed == int(series.size()) ? 0 : 1;
}

// Registers the command as bracket, with its usage, help text, parser and runner.
CliCameraRun::Registration registration{"bracket", Usage,
                                        "take an exposure-bracketing series with the active camera (varying the aperture "
                                        "or the shutter speed by the increment), storing its pictures in the library and "
                                        "checking each picture's recorded exposure; one line per shot, then the counts",
                                        parse, run};

} // namespace
