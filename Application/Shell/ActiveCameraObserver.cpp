/*
 * Tracks the collection's active camera for observers. The constructor connects to the
 * collection's change signal and calls followActiveCamera once, which moves the signal connections
 * from the previous camera to the current one and re-emits all four signals. m_camera is a
 * QPointer, so activeCamera() reads null once that camera is destroyed.
 */
#include "ActiveCameraObserver.h"

#include "CameraCollection.h"
#include "CameraModel.h"

ActiveCameraObserver::ActiveCameraObserver(CameraCollection *collection, QObject *parent)
    : QObject(parent)
    , m_collection(collection)
{
    connect(collection, &CameraCollection::activeCameraChanged, this, &ActiveCameraObserver::followActiveCamera);
    followActiveCamera();
}

CameraModel *ActiveCameraObserver::activeCamera() const
{
    return m_camera.data();
}

void ActiveCameraObserver::followActiveCamera()
{
    CameraModel *camera = m_collection->activeCamera().get();
    // A null camera leaves m_connections empty, so this check never returns for it, and every
    // change while no camera is active re-emits the four signals.
    if (camera == m_camera && !m_connections.isEmpty())
        return;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_camera = camera;
    if (camera) {
        m_connections << connect(camera, &CameraModel::isSessionOpenedChanged, this, &ActiveCameraObserver::sessionOpenedChanged)
                      << connect(camera, &CameraModel::cameraNameChanged, this, &ActiveCameraObserver::cameraNameChanged);
        for (auto flagChanged : {&CameraModel::isBulbCaptureInProgressChanged, &CameraModel::isIntervalShootingInProgressChanged,
                                 &CameraModel::isExposureBracketingShootingInProgressChanged,
                                 &CameraModel::isFocusBracketingShootingInProgressChanged})
            m_connections << connect(camera, flagChanged, this, &ActiveCameraObserver::shootingFlagsChanged);
    }
    // All four go out even when only the camera switched, so observers re-read each value from the
    // new camera.
    emit activeCameraChanged();
    emit sessionOpenedChanged();
    emit shootingFlagsChanged();
    emit cameraNameChanged();
}
