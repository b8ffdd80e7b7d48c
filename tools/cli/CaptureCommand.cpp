// korvelle-cli capture: takes pictures with the active camera and stores them in the library
// through the same request handler, naming and library model as the application.
#include "CameraModel.h"
#include "CliCamera.h"
#include "CliCameraRun.h"
#include "Error.h"
#include "EventLoopWait.h"
#include "ImageDownloadRequestHandler.h"
#include "NotificationCenter.h"

#include <QDir>

namespace {
// Printed after "Usage: korvelle-cli capture " whenever parse reports an error; that run then ends
// with exit code 2.
const char *const Usage = "[--count N] [--library DIR] [--set NAME=TEXT ...]";
constexpr double StepTimeout = 60.0;   // one write, one library load or one shot with its transfers

// Filled by parse, then read by the CliCameraRun wrapper: `library` goes to CliCameraRun::start,
// where an empty string keeps the application's library folder.
struct Options
{
    int count = 1;
    QString library;
    QList<QPair<QString, QString>> settings;
};

// Reads the arguments left to right, and each option takes the next one as its value. A repeated
// --count or --library keeps the last value given, while each --set is appended in order. The
// first problem stops parsing, with its message in *error.
bool parse(const QStringList &arguments, Options *options, QString *error)
{
    static const QStringList withValue{QStringLiteral("--count"), QStringLiteral("--library"), QStringLiteral("--set")};
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        // Catches an option at the very end with no value, e.g. ["--count"] gives "--count needs a
        // value". Past this point, `hasValue` is always true for the three options below.
        if (withValue.contains(argument) && !hasValue) {
            *error = QStringLiteral("%1 needs a value").arg(argument);
            return false;
        }
        if (argument == QLatin1String("--count") && hasValue) {
            bool ok = false;
            // A value like "3x" fails the conversion, and "-1" converts but is rejected. A count
            // of 0 runs no shot at all: only the queue drain and the failure reports happen.
            options->count = arguments.at(++i).toInt(&ok);
            if (!ok || options->count < 0) {
                *error = QStringLiteral("--count needs a whole number of at least 0 (0: only finish what earlier runs left)");
                return false;
            }
        } else if (argument == QLatin1String("--library") && hasValue) {
            // Resolved against the working directory, so "pics" given in /tmp becomes /tmp/pics.
            options->library = QDir(arguments.at(++i)).absolutePath();
            // A name that is not valid text would come back as another folder's name.
            if (options->library.contains(QChar::ReplacementCharacter)) {
                *error = QStringLiteral("the library folder '%1' has a name that is not valid text for this system; "
                                        "choose another folder").arg(options->library);
                return false;
            }
        } else if (argument == QLatin1String("--set") && hasValue) {
            const QString assignment = arguments.at(++i);
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            // Rejects both a missing '=' (index -1) and an empty name ("=F8", index 0). "Av=f/8=x"
            // splits at the first '=', giving name "Av" and text "f/8=x".
            if (equals <= 0) {
                *error = QStringLiteral("--set needs NAME=TEXT, got '%1'").arg(assignment);
                return false;
            }
            options->settings.append({assignment.left(equals), assignment.mid(equals + 1)});
        } else {
            *error = QStringLiteral("unexpected argument '%1'").arg(argument);
            return false;
        }
    }
    return true;
}

// Applies the settings, routes pictures to the library, then takes the shots one at a time. Each
// shot waits until the camera has reported as many stored or failed files as it produces per shot.
// The exit code is 0 only if nothing failed.
int run(CliCameraRun &cli, const std::shared_ptr<CameraModel> &camera, const Options &options, QTextStream &out)
{
    QString error;
    // Settings are written in the order given, and each one is confirmed by the camera before the
    // next. The first refusal returns 1 before storePictures, so no picture is taken.
    for (const auto &[name, text] : std::as_const(options.settings)) {
        if (!CliCamera::applySetting(camera, name, text, &error)) {
            cli.error() << error << "\n";
            return 1;
        }
    }
    ImageDownloadRequestHandler &handler = cli.storePictures();

    auto &center = NotificationCenter::defaultCenter();
    // Context for the errorOccurred connection, and it is also handed to both observers. The
    // lambdas capture locals of run by reference.
    QObject guard;
    QStringList failures;
    int finished = 0;   // files stored or failed in the current shot
    // Each stored file's path is flushed at once, so a reader of the output sees it while later
    // shots are still running.
    center.addObserver(CameraModelImageDownloadingCompletedNotificationString, camera.get(), [&](const Notification &n) {
        const QString path = n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString();
        out << path << "\n";
        out.flush();
        ++finished;
    }, &guard);
    // A failure counts toward the shot's files, so a shot that should give 2 files and gets one
    // stored plus one error ends its wait at once instead of at the timeout.
    auto fail = [&](const QString &text) {
        failures << text;
        ++finished;
    };
    center.addObserver(CameraModelErrorNotificationString, camera.get(), [&](const Notification &n) {
        fail(n.userInfo.value(CameraModelErrorNotificationDictionaryKeyString).value<Error>().localizedDescription());
    }, &guard);
    QObject::connect(&handler, &ImageDownloadRequestHandler::errorOccurred, &guard, [&](const Error &e) {
        fail(e.localizedDescription());
    });

    // SIGTERM, SIGINT and SIGHUP: no further shot; the files of the current one are awaited.
    for (int shot = 1; shot <= options.count && !cli.stopRequested(); ++shot) {
        const int files = camera->numOfImageFilesForEachShot();
        // Reset before the shutter press. A file from the previous shot that reports after this
        // reset is counted for this shot.
        finished = 0;
        camera->pressShutterButtonIsHalfPressed(false);
        // A timeout is recorded but does not stop the loop; e.g. 2 files expected and 1 reported
        // gives "shot 1: the camera sent 1 of 2 files in time".
        if (!EventLoopWait::until([&] { return finished >= files; }, StepTimeout))
            failures << QStringLiteral("shot %1: the camera sent %2 of %3 files in time").arg(shot).arg(finished).arg(files);
    }

    // Lets queued transfers land or fail before anything is reported.
    cli.drainCameraQueue();
    for (const QString &failure : std::as_const(failures))
        cli.error() << failure << "\n";
    // Parsed as (reportLibraryFailures() && failures.isEmpty()) ? 0 : 1. The left operand runs
    // first, so library failures are always printed.
    return cli.reportLibraryFailures() && failures.isEmpty() ? 0 : 1;
}

// Runs during static initialization and adds "capture" to the command registry.
CliCameraRun::Registration registration{"capture", Usage,
                                        "take N pictures with the active camera and store them in the library "
                                        "(--library: another folder, with a picture counter of its own for this run)",
                                        parse, run};

} // namespace
