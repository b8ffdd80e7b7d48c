// korvelle-cli record: records the active camera's live view into a movie in the library, as
// the movie pane of the application does, and prints the finished movie's path last.
#include "CameraModel.h"
#include "CliCameraRun.h"
#include "CliLibrary.h"
#include "Error.h"
#include "EventLoopWait.h"
#include "LibraryContentModel.h"
#include "Movie/MovieRecordingNotifications.h"
#include "Movie/RecordedMoviePlacement.h"
#include "NotificationCenter.h"

#include <QDir>
#include <QFileInfo>

namespace {
const char *const Usage = "--seconds S [--codec photo-jpeg|h264] [--size PERCENT] [--mute] [--library DIR]";
// These limits go to EventLoopWait as they are, without the clock-scale division used by
// focus-stack.
constexpr double StartTimeout = 30.0;
constexpr double FinishTimeout = 120.0; // the encoder catches up with the frames it was given

struct Options
{
    double seconds = -1;
    // parse maps photo-jpeg to 2 and h264 to 0; 2 is also the default.
    int codec = 2;
    double sizePercent = 100;
    bool mute = false;
    QString library;
};

bool parse(const QStringList &arguments, Options *options, QString *error)
{
    // Only these options consume the next argument; --mute takes none.
    static const QStringList withValue{"--seconds", "--codec", "--size", "--library"};
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (withValue.contains(argument) && i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(argument);
            return false;
        }
        bool ok = true;
        if (argument == QLatin1String("--seconds")) {
            options->seconds = arguments.at(++i).toDouble(&ok);
            ok = ok && options->seconds > 0;
        } else if (argument == QLatin1String("--codec")) {
            const QString codec = arguments.at(++i);
            ok = codec == QLatin1String("photo-jpeg") || codec == QLatin1String("h264");
            // An unknown codec sets 0 but leaves ok false, so parse still fails.
            options->codec = codec == QLatin1String("photo-jpeg") ? 2 : 0;
        } else if (argument == QLatin1String("--size")) {
            options->sizePercent = arguments.at(++i).toDouble(&ok);
            ok = ok && options->sizePercent >= 1 && options->sizePercent <= 100;
        } else if (argument == QLatin1String("--mute")) {
            options->mute = true;
        } else if (argument == QLatin1String("--library")) {
            options->library = QDir(arguments.at(++i)).absolutePath();
        } else {
            *error = QStringLiteral("unexpected argument '%1'").arg(argument);
            return false;
        }
        // i already points at the value here, so the message quotes the rejected value. ok stays
        // true for --mute and --library.
        if (!ok) {
            *error = QStringLiteral("%1 does not take '%2'").arg(argument, arguments.at(i));
            return false;
        }
    }
    // The default of -1 makes --seconds required.
    if (options->seconds <= 0) {
        *error = QStringLiteral("--seconds is needed (more than 0)");
        return false;
    }
    return true;
}

int run(CliCameraRun &cli, const std::shared_ptr<CameraModel> &camera, const Options &options, QTextStream &out)
{
    // The movie is first written to the library's next image path with ".tmp" appended. It is
    // placed under its final name only after it has finished.
    const QString temporaryPath = cli.library().model().generateNextImagePathWithoutExtension() + QStringLiteral(".tmp");
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(temporaryPath).path())) {
        cli.error() << "the folder " << QFileInfo(temporaryPath).path() << " could not be created\n";
        return 1;
    }

    auto &center = NotificationCenter::defaultCenter();
    QObject guard;
    bool finished = false;
    QString moviePath;
    center.addObserver(MovieRecordingDidFinishNotificationName, camera.get(), [&](const Notification &n) {
        // The path can be empty; that case is reported after the finish wait.
        moviePath = n.userInfo.value(MovieRecordingFilePathKey).toString();
        finished = true;
    }, &guard);
    center.addObserver(CameraModelErrorNotificationString, camera.get(), [&](const Notification &n) {
        cli.error() << n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription()
                    << "\n" << Qt::flush;
    }, &guard);

    center.addObserver(MovieRecordingSoundMissingNotificationName, camera.get(), [&](const Notification &n) {
        cli.error() << n.userInfo.value(MovieRecordingSoundMissingReasonKey).toString() << "\n" << Qt::flush;
    }, &guard);
    // --size 50 becomes 0.5.
    camera->startMovieRecording(0, temporaryPath, options.codec, float(options.sizePercent / 100.0), options.mute);
    // `finished` is accepted as well, so a recording that ends before the in-progress flag is seen
    // does not count as a start failure.
    if (!EventLoopWait::until([&] { return camera->isMovieRecordingInProgress() || finished; }, StartTimeout)) {
        cli.error() << "the recording did not start\n";
        return 1;
    }
    // SIGTERM, SIGINT and SIGHUP end the recording early; its movie is still finished.
    EventLoopWait::until([&] { return cli.stopRequested() || finished; }, options.seconds);
    // Called even when the recording has already finished, after the time ran out or a signal
    // arrived.
    camera->stopMovieRecording();
    if (!EventLoopWait::until([&] { return finished; }, FinishTimeout)) {
        cli.error() << "the movie was not finished in time\n";
        return 1;
    }
    if (moviePath.isEmpty()) {
        cli.error() << "no movie was finished\n";
        return 1;
    }
    Error placeError;
    // Returns the final path, or an empty string with placeError set.
    const QString placed = RecordedMoviePlacement::place(moviePath, placeError);
    if (placed.isEmpty()) {
        cli.error() << placeError.localizedDescription() << "\n";
        return 1;
    }
    // The placed path is the only line on standard output.
    out << placed << "\n";
    return 0;
}

CliCameraRun::Registration registration{"record", Usage,
                                        "record the live view for S seconds into a movie in the library and print its path",
                                        parse, run};
} // namespace
