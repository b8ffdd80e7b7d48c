/*
 * Keeps the backend choice (a port, or forcing the simulator) in static fields. takeOptions fills
 * them from the leading arguments, and start passes them to CameraBackendChoice once, so options
 * taken after the first start have no effect.
 */
#include "CliBackend.h"

#include "CameraBackendChoice.h"

QString CliBackend::s_port;
bool CliBackend::s_forceSimulator = false;

bool CliBackend::takeOptions(QStringList *arguments, QString *error)
{
    while (!arguments->isEmpty()) {
        const QString option = arguments->first();
        if (option == QLatin1String("--simulator")) {
            s_forceSimulator = true;
        } else if (option == QLatin1String("--port")) {
            // "--port --simulator" counts as a missing port.
            if (arguments->size() < 2 || arguments->at(1).startsWith(QLatin1String("--"))) {
                *error = QStringLiteral("--port needs a libgphoto2 port, such as ptpip:127.0.0.1 or usb:001,005");
                return false;
            }
            arguments->removeFirst();
            s_port = arguments->first();
        } else {
            // The first argument that is not one of these options stays in place, together with
            // everything after it.
            return true;
        }
        arguments->removeFirst();
    }
    return true;
}

void CliBackend::start()
{
    // The function-local static is initialized once; the comma operator lets the void call yield a
    // value.
    static const bool started = (CameraBackendChoice::start(s_port, s_forceSimulator), true);
    Q_UNUSED(started)
}
