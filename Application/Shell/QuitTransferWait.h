#pragma once

#include <functional>

class CameraModel;

// At quit, what the camera still owes: shutter presses still queued are not fired, a bulb
// exposure that is open (or opens meanwhile) is ended, and the pictures of shots already fired
// are awaited until their files are placed, for at most `seconds`. `report` hears the number of
// pictures still awaited and whether a bulb exposure is still being ended whenever either
// changes (the main window shows it). The event loop runs meanwhile, so the requests and
// transfers go on.
class QuitTransferWait
{
public:
    // Shutter presses and bulb openings still queued are dropped; returns how many.
    static int dropQueuedShutterPresses(CameraModel *camera);
    // Pictures fired but not yet placed: transfers queued or running, and files of a shot not
    // yet offered by the camera (an open bulb exposure among them).
    static int picturesInTransfer(CameraModel *camera);
    // True when everything arrived before the bound.
    static bool waitForPictures(CameraModel *camera, double seconds,
                                const std::function<void(int pictures, bool endingBulbExposure)> &report);
};
