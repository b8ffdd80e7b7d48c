/*
 * Picks, once per run, whether cameras come from libgphoto2 or from the simulator, and remembers
 * the port named for libgphoto2 so that namedPort() can report it later.
 */
#include "CameraBackendChoice.h"

#include "GPhoto2/GPhoto2Backend.h"
#include "Simulator/CameraSimulator.h"

namespace {
// Stays empty unless start() chooses libgphoto2.
QString chosenPort;
}

CameraBackendChoice::Backend CameraBackendChoice::start(const QString &port, bool forceSimulator)
{
    const bool wantsSimulator = forceSimulator || qEnvironmentVariableIsSet("KORVELLE_SIMULATED_CAMERAS");
    // A named port chooses libgphoto2 without autodetection, even when no camera answers there
    // yet.
    if (!wantsSimulator && (!port.isEmpty() || !GPhoto2Backend::autodetect().isEmpty())) {
        // Lives as long as the process: the library may call it until the very end.
        static auto *backend = new GPhoto2Backend(port.trimmed());
        Q_UNUSED(backend)
        chosenPort = port.trimmed();
        return Backend::GPhoto2;
    }
    CameraSimulator::instance().attachDefaultCameras();
    return Backend::Simulator;
}

QString CameraBackendChoice::namedPort()
{
    return chosenPort;
}
