/*
 * Entry point of korvelle-cli: it sets up an offscreen Qt GUI application, hands the backend
 * options to CliBackend, then runs the registered command whose name matches the first remaining
 * argument, passing it the rest. Option errors, a missing command and an unknown command all exit
 * with 2. Help requested with --help or -h goes to stdout and exits with 0. Otherwise the exit
 * code is the command's own.
 */
#include "CliBackend.h"
#include "CliCommand.h"
#include "Localization.h"

#include <QGuiApplication>
#include <QThread>
#include <cstdio>

namespace {
void printUsage(QTextStream &out)
{
    out << "Usage: korvelle-cli [--port PORT | --simulator] COMMAND [ARGUMENTS]\n\n"
           "  --port PORT   the camera at a libgphoto2 port (ptpip:127.0.0.1, usb:001,005)\n"
           "  --simulator   the simulated camera, even when a real one is attached\n\nCommands:\n";
    for (const auto &command : CliCommand::commands())
        out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
}
} // namespace

int main(int argc, char *argv[])
{
    // A GUI application object: picture rendering uses QImage and fonts, never a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvelle"));
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    Localization::install();

    QTextStream out(stdout);
    QTextStream err(stderr);
    // mid(1) drops the program name, leaving options, command and its arguments.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // The backend options are handled before the command name is read; on failure the reported
    // error is printed and 2 returned.
    if (QString error; !CliBackend::takeOptions(&arguments, &error)) {
        err << "korvelle-cli: " << error << "\n";
        return 2;
    }
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        // With no arguments, usage is an error (stderr, 2); with an explicit help flag it is
        // output (stdout, 0).
        printUsage(arguments.isEmpty() ? err : out);
        return arguments.isEmpty() ? 2 : 0;
    }
    const QString name = arguments.takeFirst();
    for (const auto &command : CliCommand::commands()) {
        // Names are compared exactly and case-sensitively; the first match in the list wins.
        if (command.name == name) {
            const int code = command.run(arguments, out, err);
            // Flushing pushes buffered command output out before main returns the code.
            out.flush();
            err.flush();
            return code;
        }
    }
    err << "korvelle-cli: unknown command '" << name << "'\n";
    printUsage(err);
    return 2;
}
