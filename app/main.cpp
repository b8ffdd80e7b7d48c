#include "AppDelegate.h"
#include "CameraBackendChoice.h"
#include "CustomLogger.h"
#include "Localization.h"
#include "MainWindowController.h"
#include "SimulatedCameraMenu.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QThread>
#include <QTimer>

int main(int argc, char *argv[])
{
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelle"));
    QApplication::setApplicationVersion(QStringLiteral(KORVELLE_VERSION));
    // Ties the windows to the desktop entry that scripts/run-app.sh installs.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvelle"));
    Localization::install();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tethered shooting with Canon EOS cameras"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulatedCameras(
        QStringLiteral("simulated-cameras"),
        QStringLiteral("Simulated cameras to attach: 1 (default), 0, 2 or legacy (an older-protocol body)."),
        QStringLiteral("choice"));
    parser.addOption(simulatedCameras);
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("The camera at a libgphoto2 port, such as ptpip:127.0.0.1 or usb:001,005."),
        QStringLiteral("port"));
    parser.addOption(port);
    const QCommandLineOption simulator(QStringLiteral("simulator"),
                                       QStringLiteral("The simulated camera, even when a real one is attached."));
    parser.addOption(simulator);
    parser.process(app);
    if (parser.isSet(simulatedCameras))
        qputenv("KORVELLE_SIMULATED_CAMERAS", parser.value(simulatedCameras).toUtf8());

    // From here on standard error goes into the log file on the desktop.
    CustomLogger logger;

    // Real cameras through libgphoto2 when there are any (or one is named), else the simulated bodies.
    const auto backend = CameraBackendChoice::start(parser.value(port), parser.isSet(simulator));

    AppDelegate appDelegate;
    // The simulated bodies' own controls, only when they are the cameras of this run.
    if (backend == CameraBackendChoice::Backend::Simulator)
        new SimulatedCameraMenu(appDelegate.mainWindowController());
    QTimer::singleShot(0, &appDelegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
