#include "CameraModel.h"

#include "CommandProcessor.h"
#include "Commands/CloseSessionCommand.h"
#include "Commands/ExtendShutdownTimerCommand.h"
#include "Commands/OpenSessionCommand.h"
#include "Commands/PressShutterButtonCommand.h"
#include "Commands/BarrierCommand.h"
#include "Commands/BaseIntervalShootingStartCommand.h"
#include "ExposureBracketingRun.h"
#include "IntervalShootingNotifications.h"
#include "Movie/LiveViewMovieRecordingStartCommand.h"
#include "NotificationCenter.h"
#include "PreferenceStore.h"
#include "TimeSource.h"
#include "UsageAnalytics.h"

#include <QThread>

const QString CameraModelErrorNotificationString = QStringLiteral("CameraModelErrorNotification");
const QString CameraModelErrorNotificationDictionaryKeyString = QStringLiteral("errorObject");
const QString CameraModelCameraHasShutDownNotificationString = QStringLiteral("CameraModelCameraHasShutDownNotification");
const QString CameraModel::ExposureBracketingIncrementPreferenceKey = QStringLiteral("CameraModelExposureBracketingIncrement");
const QString CameraModel::ExposureBracketingModePreferenceKey = QStringLiteral("CameraModelExposureBracketingMode");

namespace {
constexpr double EventHandlerSetupDelay = 1.0;

// Announcements of the shooting sequences and movie recording; their posting classes own the
// name constants. (The bulb commands tell their own model directly.)
const QStringList &shootingNotificationNames()
{
    static const QStringList names{
        QStringLiteral("FocusBracketingShootingDidStart"),
        QStringLiteral("FocusBracketingShootingDidFinish"), QStringLiteral("FocusBracketingShootingProgress"),
        QStringLiteral("MovieRecordingDidStart"),
        QStringLiteral("MovieRecordingDidFinish"), QStringLiteral("MovieRecordingProgress")};
    return names;
}
} // namespace

std::shared_ptr<CameraModel> CameraModel::create(EdsCameraRef camera)
{
    // The last reference may go away on a worker thread; the QObject is then deleted on its own thread.
    return std::shared_ptr<CameraModel>(new CameraModel(camera), [](CameraModel *model) {
        if (QThread::currentThread() == model->thread())
            delete model;
        else
            model->deleteLater();
    });
}

CameraModel::CameraModel(EdsCameraRef camera)
    : m_cameraReference(camera)
    , m_commandProcessor(std::make_unique<CommandProcessor>())
{
    retriveCommonInfo();
    subscribeToNotifications();
    setupLiveViewState();
    setupWorkerMirrors();
    setupExposureBracketing();
    setupFocusBracketing();
}

void CameraModel::setupWorkerMirrors()
{
    // The sequence threads must not read the main thread's state.
    connect(this, &CameraModelState::isSessionOpenedChanged, this, [this] {
        m_sessionOpenForWorkers.store(isSessionOpened());
        // A run whose camera went away goes on with this one.
        if (isSessionOpened())
            BaseIntervalShootingStartCommand::adoptCamera(shared_from_this());
    });
    connect(this, &CameraModelState::isImageCaptureInProgressChanged, this,
            [this] { m_imageCaptureInProgressForWorkers.store(isImageCaptureInProgress()); });
    connect(this, &CameraModel::imageDownloadDestinationChanged, this,
            [this] { m_imageDownloadDestinationForWorkers.store(imageDownloadDestination()); });
    connect(this, &CameraModelState::tvChanged, this,
            [this] { m_tvForWorkers.store(tv().isValid() ? tv().toInt() : -1); });
    connect(this, &CameraModelState::evfAFModeChanged, this,
            [this] { m_evfAFModeForWorkers.store(evfAFMode().isValid() ? evfAFMode().toInt() : -1); });
}

CameraModel::~CameraModel()
{
    NotificationCenter::defaultCenter().removeObserversWithContext(this);
    m_commandProcessor.reset();
    unregisterCameraEventHandlers();
    if (m_cameraReference)
        EdsRelease(m_cameraReference);
}

void CameraModel::subscribeToNotifications()
{
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(ImageCaptureDidStartNotificationName, nullptr,
                       [this](const Notification &n) { handleImageCaptureDidStart(n); }, this);
    center.addObserver(IntervalShootingDidStartNotificationName, nullptr,
                       [this](const Notification &n) { handleIntervalShootingDidStart(n); }, this);
    center.addObserver(IntervalShootingProgressNotificationName, nullptr,
                       [this](const Notification &n) { handleIntervalShootingProgress(n); }, this);
    center.addObserver(IntervalShootingDidFinishNotificationName, nullptr,
                       [this](const Notification &n) { handleIntervalShootingDidFinish(n); }, this);
    for (const QString &name : shootingNotificationNames())
        center.addObserver(name, nullptr, [this](const Notification &n) { handleShootingNotification(n); }, this);
}

void CameraModel::handleImageCaptureDidStart(const Notification &notification)
{
    // The press's notice reaches this thread after the camera has fired, and a fast camera may
    // have offered the picture in between: the capture is over then, not starting.
    const auto *press = static_cast<const PressShutterButtonCommand *>(notification.sender);
    if (press && press->cameraModel() == this && !press->pictureOfferedSincePress())
        setIsImageCaptureInProgress(true);
}

void CameraModel::handleShootingNotification(const Notification &notification)
{
    // The bulb, sequence and movie features keep their state here.
    handleMovieRecordingNotification(notification);
}

void CameraModel::postCommand(std::shared_ptr<Command> command)
{
    ++m_postedCommandCount;
    {
        std::lock_guard lock(m_commandProcessorLock);
        // Between sessions there is no worker: the command could never run.
        if (m_commandProcessor) {
            m_commandProcessor->postCommand(std::move(command));
            return;
        }
    }
    // Dropped outside the lock: it may hold the last reference to a model.
    command.reset();
}

void CameraModel::startSession()
{
    std::unique_ptr<CommandProcessor> finished;
    {
        std::lock_guard lock(m_commandProcessorLock);
        // A worker runs once: a session that starts again gets a fresh processor.
        if (!m_commandProcessor || m_commandProcessor->isStarted())
            finished = std::exchange(m_commandProcessor, std::make_unique<CommandProcessor>());
        m_commandProcessor->start();
    }
    finished.reset();

    resetModelParameters();
    retriveCommonInfo();

    const quint64 generation = ++m_sessionGeneration;
    TimeSource::singleShot(EventHandlerSetupDelay, this, [this, generation] {
        // A session stopped (or restarted) within the second gets no handlers from this one.
        if (generation == m_sessionGeneration && (isSessionOpened() || isSessionOpeningInProgress()))
            setupCameraEventHandlers();
    });

    setAreSettingsRead(false);
    restoreCameraNonHardwareSettings();
    postCommand(std::make_shared<OpenSessionCommand>(shared_from_this()));
    setIsSessionOpeningInProgress(true);
}

void CameraModel::stopSession()
{
    // A movie being recorded is finalised while its camera can still be asked to stop live view.
    LiveViewMovieRecordingStartCommand::cancelAndJoinAll();
    ++m_sessionGeneration;
    std::unique_ptr<CommandProcessor> stopped;
    {
        std::lock_guard lock(m_commandProcessorLock);
        stopped = std::move(m_commandProcessor);
    }
    if (stopped) {
        stopped->stop();
        // Commands still queued can never run; releasing them now also releases their hold on us
        // (outside the lock, as the last of them may destroy us).
        stopped.reset();
    }
    setAreSettingsRead(false);
    // A session that never finished opening is not opening any more either.
    setIsSessionOpeningInProgress(false);
    // A series of this camera ends here, and the exposure is put back while the camera listens.
    endExposureBracketingNow();
    if (isSessionOpened()) {
        CloseSessionCommand(shared_from_this()).execute();
        setIsSessionOpened(false);
        resetModelParameters();
        storeCameraNonHardwareSettings();
    }
}

void CameraModel::retriveCommonInfo()
{
    EdsDeviceInfo info{};
    const EdsError result = EdsGetDeviceInfo(m_cameraReference, &info);
    if (result != EDS_ERR_OK) {
        handleError(Error::errorWithCanonSDKError(result));
        return;
    }
    info.szDeviceDescription[sizeof info.szDeviceDescription - 1] = '\0';
    setCameraName(QString::fromLatin1(info.szDeviceDescription));
    m_usesLegacyProtocol.store(info.deviceSubType == 0);
    setIsLegacyCamera(info.deviceSubType == 0);
}

void CameraModel::setupCameraEventHandlers()
{
    EdsError result = EdsSetObjectEventHandler(m_cameraReference, kEdsObjectEvent_All, &CameraModel::handleObjectEvent, this);
    if (result == EDS_ERR_OK)
        result = EdsSetPropertyEventHandler(m_cameraReference, kEdsPropertyEvent_All, &CameraModel::handlePropertyEvent, this);
    if (result == EDS_ERR_OK)
        result = EdsSetCameraStateEventHandler(m_cameraReference, kEdsStateEvent_All, &CameraModel::handleStateEvent, this);
    m_eventHandlersInstalled = true;
    if (result != EDS_ERR_OK) {
        handleError(Error::errorWithCanonSDKError(result));
        return;
    }
    for (EdsPropertyID propertyID : supportedPropertiesArray()) {
        refreshPropertyValue(propertyID);
        refreshPropertyDescription(propertyID);
    }
    postSettingsReadBarrier(m_sessionGeneration.load(), 0);
}

void CameraModel::postSettingsReadBarrier(quint64 session, int round)
{
    // The barrier's own number, or less when another thread posts meanwhile (one round more then).
    const quint64 postedThroughBarrier = m_postedCommandCount.load() + 1;
    postCommand(std::make_shared<BarrierCommand>(shared_from_this(), [this, session, round, postedThroughBarrier] {
        settingsReadDidFinish(session, round, postedThroughBarrier);
    }));
}

void CameraModel::settingsReadDidFinish(quint64 session, int round, quint64 postedThroughBarrier)
{
    if (session != m_sessionGeneration)
        return;
    // Reports of the full read queue further reads (the AE mode re-reads what depends on it);
    // the settings are complete once those have reported too. A read posted after the barrier
    // may already have left the queue (running, or done with its report still on its way), so
    // what was posted counts, not only what is still queued.
    constexpr int MaxRounds = 5;
    const bool postedAfterBarrier = m_postedCommandCount.load() > postedThroughBarrier;
    if (round < MaxRounds && m_commandProcessor && (postedAfterBarrier || m_commandProcessor->queuedCommandCount() > 0)) {
        postSettingsReadBarrier(session, round + 1);
        return;
    }
    setAreSettingsRead(true);
}

void CameraModel::setAreSettingsRead(bool read)
{
    if (m_areSettingsRead == read)
        return;
    m_areSettingsRead = read;
    emit areSettingsReadChanged();
}

void CameraModel::unregisterCameraEventHandlers()
{
    // The SDK must not call back a model that is gone.
    if (!m_eventHandlersInstalled || !m_cameraReference)
        return;
    EdsSetObjectEventHandler(m_cameraReference, kEdsObjectEvent_All, nullptr, nullptr);
    EdsSetPropertyEventHandler(m_cameraReference, kEdsPropertyEvent_All, nullptr, nullptr);
    EdsSetCameraStateEventHandler(m_cameraReference, kEdsStateEvent_All, nullptr, nullptr);
    m_eventHandlersInstalled = false;
}

void CameraModel::cameraSessionDidOpened()
{
    setIsSessionOpened(true);
    setIsSessionOpeningInProgress(false);
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Camera connected"),
                                      {{QStringLiteral("Camera name"), cameraName().toString()}});
}

void CameraModel::handleError(const Error &error)
{
    NotificationCenter::defaultCenter().post(CameraModelErrorNotificationString, this,
                                             {{CameraModelErrorNotificationDictionaryKeyString, QVariant::fromValue(error)}});
    UsageAnalytics::logAnalyticsEvent(QStringLiteral("Camera error"),
                                      {{QStringLiteral("Camera name"), cameraName().toString()},
                                       {QStringLiteral("Error description"), error.localizedDescription()}});
}

void CameraModel::notifyCommandExecutionError(const Error &error)
{
    setIsImageCaptureInProgress(false);
    handleError(error);
}

void CameraModel::storeCameraNonHardwareSettings()
{
    PreferenceStore &store = PreferenceStore::standard();
    store.setValue(ExposureBracketingIncrementPreferenceKey, exposureBracketingIncrement());
    store.setValue(ExposureBracketingModePreferenceKey, exposureBracketingMode());
}

void CameraModel::restoreCameraNonHardwareSettings()
{
    const PreferenceStore &store = PreferenceStore::standard();
    setExposureBracketingIncrement(int(store.integerValue(ExposureBracketingIncrementPreferenceKey)));
    setExposureBracketingMode(int(store.integerValue(ExposureBracketingModePreferenceKey)));
}

void CameraModel::resetModelParameters()
{
    const QVariant none;
    updateAv(none), updateAvPossibleValues(none);
    updateTv(none), updateTvPossibleValues(none);
    updateAeMode(none), updateAeModePossibleValues(none);
    updateIso(none), updateIsoPossibleValues(none);
    updateDriveMode(none), updateDriveModePossibleValues(none);
    updateMeteringMode(none), updateMeteringModePossibleValues(none);
    updateAfMode(none), updateAfModePossibleValues(none);
    updateEvfAFMode(none), updateEvfAFModePossibleValues(none);
    updateExposureCompensation(none), updateExposureCompensationPossibleValues(none);
    updateFlashCompensation(none), updateFlashCompensationPossibleValues(none);
    updateWhiteBalance(none), updateWhiteBalancePossibleValues(none);
    updateColorTemperature(none), updateColorTemperaturePossibleValues(none);
    updatePictureStyle(none), updatePictureStylePossibleValues(none);
    updateImageQuality(none), updateImageQualityPossibleValues(none);
    setCameraName(none);
    setIsCameraInBulbMode(false);
    setIsBulbCaptureInProgress(false);
    setBulbExposureTime(none);
    updateEvfMode(none);
    updateEvfOutputDevice(none);
    updateEvfDepthOfFieldPreview(none);
    // Forgotten, not written: the user's choice is written again when the next session opens.
    m_saveTargetWritesInFlight = 0;
    if (m_imageDownloadDestination != 0) {
        m_imageDownloadDestination = 0;
        emit imageDownloadDestinationChanged();
    }
}

void CameraModel::handleCameraWillShutdown()
{
    if (isBulbCaptureInProgress() || isIntervalShootingInProgress() || isFocusBracketingShootingInProgress()
        || isExposureBracketingShootingInProgress())
        postCommand(std::make_shared<ExtendShutdownTimerCommand>(shared_from_this()));
}

void CameraModel::handleCameraHasShutDown()
{
    // Observers may drop their last reference to us.
    const auto self = shared_from_this();
    stopSession();
    NotificationCenter::defaultCenter().post(CameraModelCameraHasShutDownNotificationString, this);
}

void CameraModel::pressShutterButtonIsHalfPressed(bool isHalfPressed)
{
    const bool manualFocus = evfAFMode().isValid() && evfAFMode().toInt() == ManualFocusEvfAFMode;
    postCommand(std::make_shared<PressShutterButtonCommand>(shared_from_this(), isHalfPressed, !manualFocus));
}

EdsError CameraModel::handleObjectEvent(EdsObjectEvent event, EdsBaseRef ref, EdsVoid *context)
{
    auto *model = static_cast<CameraModel *>(context);
    if (event == kEdsObjectEvent_DirItemRequestTransfer && ref)
        model->handleImageDownloadingRequested(ref);
    if (ref)
        EdsRelease(ref);
    return EDS_ERR_OK;
}

EdsError CameraModel::handlePropertyEvent(EdsPropertyEvent event, EdsPropertyID propertyID, EdsUInt32, EdsVoid *context)
{
    auto *model = static_cast<CameraModel *>(context);
    if (event == kEdsPropertyEvent_PropertyChanged)
        model->refreshPropertyValue(propertyID);
    else if (event == kEdsPropertyEvent_PropertyDescChanged)
        model->refreshPropertyDescription(propertyID);
    return EDS_ERR_OK;
}

EdsError CameraModel::handleStateEvent(EdsStateEvent event, EdsUInt32 data, EdsVoid *context)
{
    auto *model = static_cast<CameraModel *>(context);
    switch (event) {
    case kEdsStateEvent_BulbExposureTime:
        model->handleBulbExposureTimeChanged(data);
        break;
    case kEdsStateEvent_WillSoonShutDown:
        model->handleCameraWillShutdown();
        break;
    case kEdsStateEvent_Shutdown:
        model->handleCameraHasShutDown();
        break;
    default:
        break;
    }
    return EDS_ERR_OK;
}
