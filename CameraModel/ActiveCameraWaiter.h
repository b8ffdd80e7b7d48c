#pragma once

#include <QString>
#include <memory>

class CameraCollection;
class CameraModel;

// Runs the event loop until the collection's active camera has opened its session and read
// all its settings, or until `timeoutSeconds` (program time) have passed. For programs that
// act once on a camera (the command-line tool).
class ActiveCameraWaiter
{
public:
    // The ready camera, or null with `error` saying what was missing.
    static std::shared_ptr<CameraModel> waitForReadyCamera(CameraCollection &collection, double timeoutSeconds,
                                                           QString *error);
};
