#include "AppDelegate.h"
#include "CustomLogger.h"
#include "Localization.h"
#include "Simulator/CameraSimulator.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

int main(int argc, char *argv[])
{
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelle"));
    QApplication::setApplicationVersion(QStringLiteral(KORVELLE_VERSION));
    Localization::install();
    // From here on standard error goes into the log file on the desktop.
    CustomLogger logger;

    // Without a camera library of its own the program drives the simulated bodies.
    CameraSimulator::instance().attachDefaultCameras();

    AppDelegate appDelegate;
    QTimer::singleShot(0, &appDelegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
