#include "AppDelegate.h"
#include "CustomLogger.h"
#include "Localization.h"
#include "MainWindowController.h"
#include "Simulator/CameraSimulator.h"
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
    parser.process(app);
    if (parser.isSet(simulatedCameras))
        qputenv("KORVELLE_SIMULATED_CAMERAS", parser.value(simulatedCameras).toUtf8());

    // From here on standard error goes into the log file on the desktop.
    CustomLogger logger;

    // Without a camera library of its own the program drives the simulated bodies.
    CameraSimulator::instance().attachDefaultCameras();

    AppDelegate appDelegate;
    new SimulatedCameraMenu(appDelegate.mainWindowController());
    QTimer::singleShot(0, &appDelegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
