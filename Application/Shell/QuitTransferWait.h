#pragma once

#include <functional>

class CameraModel;

// At quit, what the camera still owes: shutter presses still queued are not fired, and the
// pictures of shots already fired are awaited until their files are placed, for at most
// `seconds`. `report` hears the number of pictures still awaited whenever it changes (the main
// window shows "Waiting for N pictures"). The event loop runs meanwhile, so the requests and
// transfers go on. Returns the number of shutter presses that were dropped.
class QuitTransferWait
{
public:
    static int dropQueuedShutterPresses(CameraModel *camera);
    // Pictures fired but not yet placed: transfers queued or running, and files of a shot not
    // yet offered by the camera.
    static int picturesInTransfer(CameraModel *camera);
    // True when everything arrived before the bound.
    static bool waitForPictures(CameraModel *camera, double seconds, const std::function<void(int)> &report);
};
