#pragma once

#include <QString>

// Which bodies stand behind the camera library for this run: the camera at a named libgphoto2
// port, the simulated bodies, or (by default) the cameras libgphoto2 finds on USB, falling back
// to the simulated bodies when there are none. The simulator is also chosen when
// KORVELLE_SIMULATED_CAMERAS asks for simulated bodies.
class CameraBackendChoice
{
public:
    enum class Backend
    {
        Simulator,
        GPhoto2,
    };

    // Call once at start, before the camera library is initialised. `port` is a libgphoto2 port
    // ("usb:001,005", "ptpip:127.0.0.1"); an empty port lets the choice look for cameras.
    static Backend start(const QString &port, bool forceSimulator);
    // The port this run was told to use; empty when none was named or the simulator was chosen.
    static QString namedPort();
};
