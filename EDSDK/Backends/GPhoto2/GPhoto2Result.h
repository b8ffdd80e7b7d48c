#pragma once

#include "EDSDK.h"

// What a libgphoto2 result code means to the camera library.
class GPhoto2Result
{
public:
    // EDS_ERR_OK for GP_OK and other non-negative results; busy stays busy, so that callers retry.
    static EdsError toEdsError(int result);
    // The camera is no longer reachable (unplugged, switched off, the connection broke).
    static bool meansDisconnected(int result);
};
