#pragma once

#include "Simulator/SimulatedCameraConfig.h"

class CameraCollection;

// Set-up shared by the tests that run against the simulated camera.
class SimulatedCameraSetup
{
public:
    // A camera that forgets its state between runs and takes small pictures: these tests are
    // about what happens around a shot, not about developing pictures.
    static SimulatedCameraConfig smallPictures();
    // The same, and downloads that take no time on the simulated USB link.
    static SimulatedCameraConfig smallPicturesInstantDownloads();

    // A new collection in `collection`, started; true once its active camera has read its
    // settings (within `timeoutMs`). The collection is kept even when that never happens.
    static bool startCollection(CameraCollection *&collection, int timeoutMs = 10000);
    // Stops and deletes `collection` (left null), then resets the simulator.
    static void stopCollection(CameraCollection *&collection);
};
