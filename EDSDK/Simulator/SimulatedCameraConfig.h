#pragma once

#include <QString>

// How a simulated camera is built when it is attached.
struct SimulatedCameraConfig
{
    QString description = QStringLiteral("Canon EOS 5D Mark IV");
    QString portName = QStringLiteral("usb:001,004");
    bool legacyProtocol = false;      // deviceSubType 0: an older body that needs UI lock around calls
    bool thirdStopIncrements = true;  // exposure steps of a third (else half) of a stop
    int pictureWidth = 6720;          // full picture size; tests use small sizes for speed
    int pictureHeight = 4480;
    double liveViewFramesPerSecond = 30; // 0: unthrottled (benchmarks)
    int notReadyFramesAfterStart = 2;    // first frames after live view starts answer EDS_ERR_OBJECT_NOTREADY
    bool persistState = true;            // keep settings between runs in the user's state folder
};
