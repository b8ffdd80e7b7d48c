#pragma once

#include "CameraModel.h"
#include "EDSDK.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

extern const QString CameraCollectionErrorNotificationString;
extern const QString CameraCollectionErrorNotificationDictionaryKeyString;

// Owns the camera library's lifetime, finds the attached camera (only the library's first one
// is used), keeps one CameraModel per camera and chooses the active camera. While no camera is
// known it looks for one every 3 s. Lives on the main thread.
class CameraCollection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CameraModel *activeCamera READ activeCameraObject NOTIFY activeCameraChanged)
    Q_PROPERTY(bool isSDKProperlyInitialized READ isSDKProperlyInitialized NOTIFY sdkInitializationChanged)
public:
    explicit CameraCollection(QObject *parent = nullptr);
    ~CameraCollection() override;

    // Initialises the library, listens for cameras being attached and looks for one.
    void start();
    // Ends the active camera's session and terminates the library.
    void stop();

    std::shared_ptr<CameraModel> activeCamera() const { return m_activeCamera; }
    CameraModel *activeCameraObject() const { return m_activeCamera.get(); }
    QList<std::shared_ptr<CameraModel>> connectedCamerasArray() const { return m_connectedCamerasArray; }
    bool isSDKProperlyInitialized() const { return m_isSDKProperlyInitialized; }
    // The 3-second look-out for a camera is running.
    bool isLookingForCameras() const { return m_canonSDKAuxTimer.isActive(); }

    void handleNumOfAttachedCameraProbablyChanged();

signals:
    void activeCameraChanged();
    void connectedCamerasChanged();
    void sdkInitializationChanged();

private:
    void initializeSDK();
    void terminateSDK();
    QList<std::shared_ptr<CameraModel>> connectedCameraModelsArray();
    void refreshConnectedCamerasArray();
    void selectActiveCamera();
    void setActiveCamera(std::shared_ptr<CameraModel> camera);
    void startCanonSDKAuxTimer();
    void stopCanonSDKAuxTimer();
    void handleCanonSDKError(EdsError code);
    void setSDKProperlyInitialized(bool initialized);
    static EdsError handleCameraAdded(EdsVoid *context);

    QList<std::shared_ptr<CameraModel>> m_connectedCamerasArray;
    std::shared_ptr<CameraModel> m_activeCamera;
    bool m_isSDKProperlyInitialized = false;
    QTimer m_canonSDKAuxTimer;
};
