// CameraModel: the live-view frame loop, focus steps, zoom and depth-of-field preview.
#include "CameraModel.h"

#include "Commands/DownloadEvfCommand.h"
#include "Commands/DriveLensEvfCommand.h"
#include "Commands/StartEvfCommand.h"
#include "Commands/StopEvfCommand.h"
#include "KorvelleAssert.h"
#include "LiveViewFrameRateStatistics.h"
#include "Localization.h"

#include <QElapsedTimer>
#include <cmath>
#include <utility>

namespace {
EdsInt32 codeOf(const QVariant &value)
{
    return value.isValid() ? value.toInt() : 0;
}

// Seconds on a monotonic clock shared by every camera of the process.
double monotonicSeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}
} // namespace

void CameraModel::setupLiveViewState()
{
    // The command thread reads these while the main thread changes them.
    connect(this, &CameraModelState::evfModeChanged, this, [this] { m_evfModeForWorkers = codeOf(evfMode()); });
    connect(this, &CameraModelState::evfOutputDeviceChanged, this,
            [this] { m_evfOutputDeviceForWorkers = EdsUInt32(codeOf(evfOutputDevice())); });
    connect(this, &CameraModelState::evfDepthOfFieldPreviewChanged, this,
            [this] { m_evfDepthOfFieldPreviewForWorkers = codeOf(evfDepthOfFieldPreview()); });
    // A new session has a new command queue: a fetch or a write of the old one will never
    // report. A closed session shows no frame.
    connect(this, &CameraModelState::isSessionOpeningInProgressChanged, this, [this] {
        if (isSessionOpeningInProgress()) {
            m_isEvfFetchPending = false;
            m_consecutiveBadEvfFrames = 0;
            m_isEvfZoomPositionWriteInFlight = false;
            m_nextEvfZoomPosition.reset();
        }
    });
    // The frame rate belongs to the frames on screen: it goes when they go.
    connect(this, &CameraModelState::evfImageChanged, this, [this] {
        if (evfImage().isNull())
            setEvfFrameRate(0);
    });
    connect(this, &CameraModelState::isSessionOpenedChanged, this, [this] {
        if (!isSessionOpened()) {
            setEvfImage({});
            setIsLiveViewModeActive(false);
        }
    });
    // The recorder fetched frames itself; the loop takes over again when it is done.
    connect(this, &CameraModelState::isMovieRecordingInProgressChanged, this, [this] {
        if (!isMovieRecordingInProgress() && isLiveViewModeActive())
            refreshLiveViewData();
    });
}

CameraModel::LiveViewSnapshot CameraModel::liveViewSnapshot() const
{
    return {m_evfModeForWorkers.load(), m_evfOutputDeviceForWorkers.load(), m_evfDepthOfFieldPreviewForWorkers.load()};
}

void CameraModel::startLiveViewMode()
{
    postCommand(std::make_shared<StartEvfCommand>(shared_from_this()));
}

void CameraModel::stopLiveViewMode()
{
    postCommand(std::make_shared<StopEvfCommand>(shared_from_this()));
}

void CameraModel::refreshLiveViewData()
{
    if (!(EdsUInt32(codeOf(evfOutputDevice())) & kEdsEvfOutputDevice_PC)) {
        setEvfImage({});
        return;
    }
    // One chain of fetches at a time: every output-device report during live view calls this,
    // and a second chain would double the traffic and delay every other command.
    if (isMovieRecordingInProgress() || m_isEvfFetchPending)
        return;
    m_isEvfFetchPending = true;
    postCommand(std::make_shared<DownloadEvfCommand>(shared_from_this()));
}

void CameraModel::evfFetchDidDeliver(EvfFrameRecord record)
{
    m_isEvfFetchPending = false;
    m_consecutiveBadEvfFrames = 0;
    // The next fetch runs on the command thread while this frame goes to the screen.
    if (isSessionOpened() && (EdsUInt32(codeOf(evfOutputDevice())) & kEdsEvfOutputDevice_PC))
        refreshLiveViewData();
    evfDataChanged(record);
}

void CameraModel::evfFetchDidEnd(EvfFetchEnd end)
{
    m_isEvfFetchPending = false;
    if (end != EvfFetchBadFrame)
        return;
    // A damaged frame is skipped; a camera that sends nothing else ends live view.
    if (++m_consecutiveBadEvfFrames < MaximumConsecutiveBadEvfFrames) {
        refreshLiveViewData();
        return;
    }
    evfFetchDidFail(Error(KorvelleErrorDomainName, 0, LocalizedString("Live view frames unreadable")));
}

void CameraModel::evfFetchDidFail(const Error &error)
{
    m_isEvfFetchPending = false;
    m_consecutiveBadEvfFrames = 0;
    // A picture that no longer changes must not stay on screen for anyone to focus on, and the
    // controls must offer to start live view again. The camera is asked to stop sending as
    // well; should that fail too, the one report below is enough, and a new start writes the
    // output again.
    setEvfImage({});
    setIsLiveViewModeActive(false);
    if (isSessionOpened() && (EdsUInt32(codeOf(evfOutputDevice())) & kEdsEvfOutputDevice_PC))
        postCommand(std::make_shared<StopEvfCommand>(shared_from_this(), StopEvfCommand::Quiet));
    notifyCommandExecutionError(error);
}

void CameraModel::evfDataChanged(const EvfFrameRecord &record)
{
    if (!isSessionOpened())
        return;
    if (const auto rate = LiveViewFrameRateStatistics::shared().frameDidArrive(monotonicSeconds()))
        setEvfFrameRate(*rate);
    setEvfImage(record.cgEvfImage);
    if (record.evfZoom && (!evfZoom().isValid() || evfZoom().toInt() != *record.evfZoom)) {
        setEvfZoom(*record.evfZoom);
        setIsLiveViewZoomed(*record.evfZoom != kEdsEvfZoom_Fit);
    }
    setEvfZoomPosition(record.evfZoomPosition.value_or(QPointF(0, 0)));
    refreshLiveViewData();
}

EdsInt32 CameraModel::edsEvfDriveLensFromFocusChangeDirection(EdsInt32 focusChangeCode)
{
    KORVELLE_PARAMETER_ASSERT(focusChangeCode >= 10 && focusChangeCode <= 15, 0);
    static constexpr EdsInt32 values[] = {kEdsEvfDriveLens_Near3, kEdsEvfDriveLens_Near2, kEdsEvfDriveLens_Near1,
                                          kEdsEvfDriveLens_Far1,  kEdsEvfDriveLens_Far2,  kEdsEvfDriveLens_Far3};
    return values[focusChangeCode - 10];
}

void CameraModel::changeFocusInLiveViewMode(EdsInt32 focusChangeCode)
{
    const EdsInt32 direction = edsEvfDriveLensFromFocusChangeDirection(focusChangeCode);
    if (direction != 0)
        postCommand(std::make_shared<DriveLensEvfCommand>(shared_from_this(), direction));
}

void CameraModel::changeEvfZoom(int zoom)
{
    setProperty(kEdsPropID_Evf_Zoom, EdsInt32(zoom));
}

void CameraModel::changeEvfZoomPosition(const QPointF &position)
{
    const QPointF clamped(std::max(0.0, position.x()), std::max(0.0, position.y()));
    if (m_isEvfZoomPositionWriteInFlight)
        m_nextEvfZoomPosition = clamped; // written when the write on its way is done
    else
        postEvfZoomPositionWrite(clamped);
}

void CameraModel::postEvfZoomPositionWrite(const QPointF &position)
{
    m_isEvfZoomPositionWriteInFlight = true;
    setProperty(kEdsPropID_Evf_ZoomPosition, position, [](CameraModel *model) {
        model->m_isEvfZoomPositionWriteInFlight = false;
        if (const auto next = std::exchange(model->m_nextEvfZoomPosition, std::nullopt))
            model->postEvfZoomPositionWrite(*next);
    });
}

void CameraModel::changeEvfDepthOfFieldPreview(int value)
{
    updateEvfDepthOfFieldPreview(value);
    setProperty(kEdsPropID_Evf_DepthOfFieldPreview, EdsInt32(value));
}
