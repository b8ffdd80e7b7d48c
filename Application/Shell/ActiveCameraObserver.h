#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class CameraCollection;
class CameraModel;

// Key paths through the collection's active camera (`activeCamera.isSessionOpened`, ...):
// follows the active camera as it changes and re-announces its properties, so observers see
// a change both when the camera's value changes and when another camera becomes active.
class ActiveCameraObserver : public QObject
{
    Q_OBJECT
public:
    ActiveCameraObserver(CameraCollection *collection, QObject *parent = nullptr);

    CameraModel *activeCamera() const;

signals:
    void activeCameraChanged();
    // activeCamera.isSessionOpened
    void sessionOpenedChanged();
    // activeCamera.isBulbCaptureInProgress, .isIntervalShootingInProgress,
    // .isExposureBracketingShootingInProgress, .isFocusBracketingShootingInProgress
    void shootingFlagsChanged();
    // activeCamera.cameraName
    void cameraNameChanged();

private:
    void followActiveCamera();

    CameraCollection *m_collection;
    QPointer<CameraModel> m_camera;
    QList<QMetaObject::Connection> m_connections;
};
