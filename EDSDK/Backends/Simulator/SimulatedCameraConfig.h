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
    // Older bodies answer EDS_ERR_INVALID_PARAMETER to kEdsCameraCommand_PressShutterButton and
    // shoot with kEdsCameraCommand_TakePicture and kEdsCameraCommand_BulbStart/BulbEnd instead.
    bool pressShutterButtonUnsupported = false;
    double willSoonShutDownSeconds = 10; // from kEdsStateEvent_WillSoonShutDown to switching off
    double autoPowerOffSeconds = 0;      // idle time (no calls) before the camera announces it
                                         // will soon shut down; 0: never
    double processingSeconds = 0.3;      // from the end of an exposure to the picture being ready
    // Settings that stand still this long (program time) after a change have the next shot's
    // files encoded ahead from the scene the camera keeps; 0: never.
    double developAheadSeconds = 0.5;
    double transferMegabytesPerSecond = 40; // USB transfer speed of downloads; 0: instant
};
