// korvelle-cli record: records the active camera's live view into a movie in the library, as
// the movie pane of the application does, and prints the finished movie's path last.
#include "CameraModel.h"
#include "CliCamera.h"
#include "CliCommand.h"
#include "CliLibrary.h"
#include "Error.h"
#include "EventLoopWait.h"
#include "LibraryContentModel.h"
#include "Movie/MovieRecordingNotifications.h"
#include "Movie/RecordedMoviePlacement.h"
#include "NotificationCenter.h"
#include "UnixSignalNotifier.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>

namespace {
constexpr double StartTimeout = 30.0;
constexpr double FinishTimeout = 120.0; // the encoder catches up with the frames it was given

struct Options
{
    double seconds = -1;
    int codec = 2;
    double sizePercent = 100;
    bool mute = false;
    QString library;
};

bool parse(const QStringList &arguments, Options *options, QString *error)
{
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
        if (!ok) {
            *error = QStringLiteral("%1 does not take '%2'").arg(argument, arguments.at(i));
            return false;
        }
    }
    if (options->seconds <= 0) {
        *error = QStringLiteral("--seconds is needed (more than 0)");
        return false;
    }
    return true;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Options options;
    QString error;
    if (!parse(arguments, &options, &error)) {
        err << "korvelle-cli record: " << error << "\n"
            << "Usage: korvelle-cli record --seconds S [--codec photo-jpeg|h264] [--size PERCENT] [--mute] [--library DIR]\n";
        return 2;
    }
    CliLibrary cliLibrary;
    if (!cliLibrary.open(options.library, QStringLiteral("record"), err))
        return 1;
    // SIGTERM, SIGINT and SIGHUP end the recording early; its movie is still finished.
    bool stopRequested = false;
    UnixSignalNotifier signalNotifier({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&signalNotifier, &UnixSignalNotifier::received, [&](int) { stopRequested = true; });

    CliCamera cli;
    const auto camera = cli.waitForReadyCamera(QStringLiteral("record"), err);
    if (!camera)
        return 1;
    const QString temporaryPath = cliLibrary.model().generateNextImagePathWithoutExtension() + QStringLiteral(".tmp");
    if (!QDir().mkpath(QFileInfo(temporaryPath).path())) {
        err << "korvelle-cli record: the folder " << QFileInfo(temporaryPath).path() << " could not be created\n";
        return 1;
    }

    auto &center = NotificationCenter::defaultCenter();
    QObject guard;
    bool finished = false;
    QString moviePath;
    center.addObserver(MovieRecordingDidFinishNotificationName, camera.get(), [&](const Notification &n) {
        moviePath = n.userInfo.value(MovieRecordingFilePathKey).toString();
        finished = true;
    }, &guard);
    center.addObserver(CameraModelErrorNotificationString, camera.get(), [&](const Notification &n) {
        err << "korvelle-cli record: "
            << n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription() << "\n";
        err.flush();
    }, &guard);

    center.addObserver(MovieRecordingSoundMissingNotificationName, camera.get(), [&](const Notification &n) {
        err << "korvelle-cli record: " << n.userInfo.value(MovieRecordingSoundMissingReasonKey).toString() << "\n";
        err.flush();
    }, &guard);
    camera->startMovieRecording(0, temporaryPath, options.codec, float(options.sizePercent / 100.0), options.mute);
    if (!EventLoopWait::until([&] { return camera->isMovieRecordingInProgress() || finished; }, StartTimeout)) {
        err << "korvelle-cli record: the recording did not start\n";
        return 1;
    }
    EventLoopWait::until([&] { return stopRequested || finished; }, options.seconds);
    camera->stopMovieRecording();
    if (!EventLoopWait::until([&] { return finished; }, FinishTimeout)) {
        err << "korvelle-cli record: the movie was not finished in time\n";
        return 1;
    }
    if (moviePath.isEmpty()) {
        err << "korvelle-cli record: no movie was finished\n";
        return 1;
    }
    Error placeError;
    const QString placed = RecordedMoviePlacement::place(moviePath, placeError);
    if (placed.isEmpty()) {
        err << "korvelle-cli record: " << placeError.localizedDescription() << "\n";
        return 1;
    }
    out << placed << "\n";
    return 0;
}

CliCommand::Registration registration{"record", "--seconds S [--codec photo-jpeg|h264] [--size PERCENT] [--mute] [--library DIR]",
                                      "record the live view for S seconds into a movie in the library and print its path",
                                      run};
} // namespace
