#pragma once

#include "CliCommand.h"

#include <QString>
#include <QTextStream>
#include <functional>
#include <memory>

class CameraModel;
class CliCamera;
class CliLibrary;
class ImageDownloadRequestHandler;
class UnixSignalNotifier;

// What a korvelle-cli command that works the camera and stores in the library does around its
// own work: the usage on a wrong argument, the library opened, the stop signals caught, the
// camera awaited, messages told as "korvelle-cli <command>: ...", the camera's queue let run out.
// Everything it opened goes away with it, the camera before the library.
class CliCameraRun
{
public:
    template<typename Options>
    using Parse = bool (*)(const QStringList &arguments, Options *options, QString *error);
    template<typename Options>
    using Work = int (*)(CliCameraRun &cli, const std::shared_ptr<CameraModel> &camera, const Options &options,
                         QTextStream &out);

    // Registers a command that parses its arguments into Options (with a `library` folder), then
    // works the ready camera: a wrong argument ends it with the usage (exit code 2), a library or
    // camera that cannot be had with its reason (exit code 1).
    struct Registration : CliCommand::Registration
    {
        template<typename Options>
        Registration(const char *name, const char *usage, const char *summary, Parse<Options> parse, Work<Options> work)
            : CliCommand::Registration(name, usage, summary, command(name, usage, parse, work))
        {
        }
    };

    ~CliCameraRun();

    // `err` with the command's prefix written, for one message line.
    QTextStream &error();

    // SIGTERM, SIGINT or SIGHUP has come since the library was opened; what stopping means is
    // the command's own.
    bool stopRequested() const { return m_stopRequested; }

    CliLibrary &library() { return *m_library; }
    // The pictures of the started camera come to the computer and are stored in the library as
    // the application stores them.
    ImageDownloadRequestHandler &storePictures();

    // Waits (in hours, no limit) until `finished`, a stop signal or `endsEarly`; when not
    // finished then, `stop` is called and its end awaited.
    void waitForSequence(const bool &finished, const std::function<bool()> &endsEarly, const std::function<void()> &stop);
    // Waits until the camera's queue (transfers among it) is done, then lets the staging area go.
    void drainCameraQueue();
    // Tells what went wrong with the library folder; true when nothing did.
    bool reportLibraryFailures();

private:
    template<typename Options>
    static CliCommand::Run command(const char *name, const char *usage, Parse<Options> parse, Work<Options> work)
    {
        return [=](const QStringList &arguments, QTextStream &out, QTextStream &err) {
            CliCameraRun cli(QString::fromUtf8(name), usage, err);
            Options options;
            QString error;
            if (!parse(arguments, &options, &error))
                return cli.usageError(error);
            const auto camera = cli.start(options.library);
            if (!camera)
                return 1;
            return work(cli, camera, options, out);
        };
    }

    // `usage` is the command's arguments as the help lists them.
    CliCameraRun(const QString &command, const char *usage, QTextStream &err);

    // Tells `error` with the usage line; returns the exit code for a wrong argument.
    int usageError(const QString &error);
    // Opens the library (`folder`: another one for this run only), catches SIGTERM, SIGINT and
    // SIGHUP, and waits until the active camera is ready. Null when one of them failed (said on `err`).
    std::shared_ptr<CameraModel> start(const QString &folder);

    QString m_command;
    const char *m_usage;
    QTextStream &m_err;
    bool m_stopRequested = false;
    std::unique_ptr<CliLibrary> m_library;
    std::unique_ptr<UnixSignalNotifier> m_signals;
    std::unique_ptr<CliCamera> m_camera;
    std::shared_ptr<CameraModel> m_model;
    std::unique_ptr<ImageDownloadRequestHandler> m_handler;
};
