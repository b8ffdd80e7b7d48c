/*
 * Tracks attached cameras through the Canon SDK and chooses one active camera. start initialises
 * the SDK, registers a camera-added callback and polls every 3 s while no camera is known. Each
 * trigger runs refreshConnectedCamerasArray and then selectActiveCamera: the timer, the callback,
 * or a delay after a model posts its shutdown notice. setActiveCamera stops the old camera's
 * session before switching and then emits activeCameraChanged. SDK failures are posted as
 * notifications carrying an Error.
 */
#include "CameraCollection.h"

#include "Error.h"
#include "NotificationCenter.h"
#include "TimeSource.h"

const QString CameraCollectionErrorNotificationString = QStringLiteral("CameraCollectionErrorNotification");
const QString CameraCollectionErrorNotificationDictionaryKeyString = QStringLiteral("errorObject");

namespace {
// Seconds between looks for a camera while none is connected; startCanonSDKAuxTimer converts the
// value to real milliseconds.
constexpr double CameraPollInterval = 3.0;
// Seconds to wait after a camera has shut down before the camera list is rebuilt.
constexpr double RefreshDelayAfterShutdown = 1.0;
}

CameraCollection::CameraCollection(QObject *parent)
    : QObject(parent)
{
    m_canonSDKAuxTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_canonSDKAuxTimer, &QTimer::timeout, this, &CameraCollection::handleNumOfAttachedCameraProbablyChanged);
    NotificationCenter::defaultCenter().addObserver(
        CameraModelCameraHasShutDownNotificationString, nullptr,
        [this](const Notification &) {
            TimeSource::singleShot(RefreshDelayAfterShutdown, this, [this] { handleNumOfAttachedCameraProbablyChanged(); });
        },
        this);
}

CameraCollection::~CameraCollection()
{
    // Observers registered with this collection as context are removed before the SDK is torn
    // down.
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
    terminateSDK();
    m_connectedCamerasArray.clear();
    m_activeCamera.reset();
}

void CameraCollection::start()
{
    initializeSDK();
    startCanonSDKAuxTimer();
}

void CameraCollection::stop()
{
    stopCanonSDKAuxTimer();
    terminateSDK();
}

void CameraCollection::initializeSDK()
{
    const EdsError result = EdsInitializeSDK();
    // On failure the flag stays false, so terminateSDK later skips SDK termination.
    if (result != EDS_ERR_OK) {
        setSDKProperlyInitialized(false);
        handleCanonSDKError(result);
        return;
    }
    setSDKProperlyInitialized(true);
    // The handler's result is reported only after the first scan, so a failed registration still
    // leaves the initial look for cameras and the polling in place.
    const EdsError handlerResult = EdsSetCameraAddedHandler(&CameraCollection::handleCameraAdded, this);
    handleNumOfAttachedCameraProbablyChanged();
    if (handlerResult != EDS_ERR_OK)
        handleCanonSDKError(handlerResult);
}

void CameraCollection::terminateSDK()
{
    // The active session is stopped even when the SDK was never initialised.
    if (m_activeCamera)
        m_activeCamera->stopSession();
    if (m_isSDKProperlyInitialized) {
        EdsSetCameraAddedHandler(nullptr, nullptr);
        EdsTerminateSDK();
        setSDKProperlyInitialized(false);
    }
}

EdsError CameraCollection::handleCameraAdded(EdsVoid *context)
{
    // The context is the collection pointer passed when the handler was registered in
    // initializeSDK.
    auto *collection = static_cast<CameraCollection *>(context);
    EdsGetEvent();
    collection->handleNumOfAttachedCameraProbablyChanged();
    return EDS_ERR_OK;
}

void CameraCollection::handleNumOfAttachedCameraProbablyChanged()
{
    refreshConnectedCamerasArray();
    selectActiveCamera();
    // Polling runs only while the list is empty; once a camera is found it stops until a later
    // refresh finds none.
    if (m_connectedCamerasArray.isEmpty())
        startCanonSDKAuxTimer();
    else
        stopCanonSDKAuxTimer();
}

// Only the first camera in the SDK list is wrapped, so the result holds zero or one model. The
// list is released whenever it was obtained, and the error from whichever call failed is posted
// once.
QList<std::shared_ptr<CameraModel>> CameraCollection::connectedCameraModelsArray()
{
    QList<std::shared_ptr<CameraModel>> models;
    EdsCameraListRef list = nullptr;
    EdsError result = EdsGetCameraList(&list);
    if (result == EDS_ERR_OK) {
        EdsUInt32 count = 0;
        result = EdsGetChildCount(list, &count);
        if (result == EDS_ERR_OK && count > 0) {
            EdsCameraRef camera = nullptr;
            result = EdsGetChildAtIndex(list, 0, &camera);
            if (result == EDS_ERR_OK && camera)
                models.append(CameraModel::create(camera));
        }
    }
    if (list)
        EdsRelease(list);
    if (result != EDS_ERR_OK)
        handleCanonSDKError(result);
    return models;
}

void CameraCollection::refreshConnectedCamerasArray()
{
    QList<std::shared_ptr<CameraModel>> result;
    for (const auto &fresh : connectedCameraModelsArray()) {
        std::shared_ptr<CameraModel> existing;
        // Matching by SDK reference keeps the known model, with its session and state, for a
        // camera seen before. For example, known [A] and fresh [A'] with the same reference give
        // [A].
        for (const auto &known : std::as_const(m_connectedCamerasArray)) {
            if (known->cameraReference() == fresh->cameraReference())
                existing = known;
        }
        result.append(existing ? existing : fresh);
    }
    // Fresh models that were not taken go away here, giving up their camera references.
    const bool changed = result != m_connectedCamerasArray;
    m_connectedCamerasArray = result;
    if (changed)
        emit connectedCamerasChanged();
}

void CameraCollection::selectActiveCamera()
{
    // While any camera has a session open or opening, the current choice stands and nothing
    // switches.
    for (const auto &camera : std::as_const(m_connectedCamerasArray)) {
        if (camera->isSessionOpened() || camera->isSessionOpeningInProgress())
            return;
    }
    if (m_connectedCamerasArray.isEmpty()) {
        setActiveCamera(nullptr);
        return;
    }
    // Otherwise the first connected camera becomes active and its session is started.
    setActiveCamera(m_connectedCamerasArray.first());
    m_activeCamera->startSession();
}

void CameraCollection::setActiveCamera(std::shared_ptr<CameraModel> camera)
{
    // Setting the same camera again emits nothing.
    if (camera == m_activeCamera)
        return;
    // A camera that is no longer the active one must not keep a session (and its worker) open.
    if (m_activeCamera && (m_activeCamera->isSessionOpened() || m_activeCamera->isSessionOpeningInProgress()))
        m_activeCamera->stopSession();
    m_activeCamera = std::move(camera);
    emit activeCameraChanged();
}

void CameraCollection::startCanonSDKAuxTimer()
{
    // QTimer::start on an active timer would restart it and push the next look back, so a running
    // timer is left alone.
    if (m_canonSDKAuxTimer.isActive())
        return;
    m_canonSDKAuxTimer.start(TimeSource::realMilliseconds(CameraPollInterval));
}

void CameraCollection::stopCanonSDKAuxTimer()
{
    m_canonSDKAuxTimer.stop();
}

void CameraCollection::handleCanonSDKError(EdsError code)
{
    NotificationCenter::defaultCenter().post(
        CameraCollectionErrorNotificationString, this,
        {{CameraCollectionErrorNotificationDictionaryKeyString, QVariant::fromValue(Error::errorWithCanonSDKError(code))}});
}

void CameraCollection::setSDKProperlyInitialized(bool initialized)
{
    // Emits only on a real change.
    if (m_isSDKProperlyInitialized == initialized)
        return;
    m_isSDKProperlyInitialized = initialized;
    emit sdkInitializationChanged();
}
