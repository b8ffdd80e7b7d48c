/*
 * Supplies simulator configurations and starts or tears down a CameraCollection for tests.
 * startCollection allocates and starts one, then lets the event loop turn until its active camera
 * reports its settings read. stopCollection stops, frees and nulls it, and only then resets the
 * simulator singleton.
 */
#include "SimulatedCameraSetup.h"

#include "CameraCollection.h"
#include "CameraModel.h"
#include "Simulator/CameraSimulator.h"

#include <QTest>

SimulatedCameraConfig SimulatedCameraSetup::smallPictures()
{
    SimulatedCameraConfig config;
    config.persistState = false;
    config.pictureWidth = 64;
    config.pictureHeight = 48;
    return config;
}

SimulatedCameraConfig SimulatedCameraSetup::smallPicturesInstantDownloads()
{
    SimulatedCameraConfig config = smallPictures();
    config.transferMegabytesPerSecond = 0;
    return config;
}

bool SimulatedCameraSetup::startCollection(CameraCollection *&collection, int timeoutMs)
{
    // The caller owns this, and it stays allocated on a timeout, so stopCollection is still
    // needed.
    collection = new CameraCollection;
    collection->start();
    return QTest::qWaitFor([collection] {
        const CameraModel *camera = collection->activeCameraObject();
        return camera && camera->areSettingsRead();
    }, timeoutMs);
}

void SimulatedCameraSetup::stopCollection(CameraCollection *&collection)
{
    collection->stop();
    delete collection;
    collection = nullptr;
    CameraSimulator::instance().reset();
}
