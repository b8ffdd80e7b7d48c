// The exposure-bracketing series of CameraModel: its possible modes and increments, the planned
// exposures, starting and stopping, the state that mirrors the series' notices, putting the
// exposure back (also when the series was cut short, and when the camera was gone by then), and
// the check of each picture's recorded exposure against the planned one.
#include "CameraModel.h"

#include "Commands/ExposureBracketingShootingStartCommand.h"
#include "ExposureBracketingRun.h"
#include "ExposureBracketingSeries.h"
#include "ExposureBracketingShootingNotifications.h"
#include "NotificationCenter.h"
#include "PictureExposureCheck.h"
#include "TimeSource.h"

#include <QFileInfo>
#include <QHash>
#include <QPair>

namespace {
using Series = ExposureBracketingShootingStartCommand;
constexpr int DestinationCamera = 1;

int codeOf(const QVariant &value)
{
    return value.isValid() ? value.toInt() : -1;
}

// Exposures that could not be put back because the camera was gone, by camera name: they are
// written when a camera of that name next opens a session.
QHash<QString, QPair<QVariant, QVariant>> &pendingRestores()
{
    static QHash<QString, QPair<QVariant, QVariant>> restores;
    return restores;
}
} // namespace

void CameraModel::setupExposureBracketing()
{
    m_exposureBracketing = std::make_unique<ExposureBracketingRun>();
    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(ExposureBracketingShootingDidStartNotificationName, nullptr,
                       [this](const Notification &n) { handleExposureBracketingShootingDidStart(n); }, this);
    center.addObserver(ExposureBracketingShootingProgressNotificationName, nullptr,
                       [this](const Notification &n) { handleExposureBracketingShootingProgress(n); }, this);
    center.addObserver(ExposureBracketingShootingDidFinishNotificationName, nullptr,
                       [this](const Notification &n) { handleExposureBracketingShootingDidFinish(n); }, this);
    center.addObserver(ExposureBracketingShootingShotDidEndNotificationName, nullptr,
                       [this](const Notification &n) { handleExposureBracketingShotDidEnd(n); }, this);
    center.addObserver(CameraModelImageDownloadingCompletedNotificationString, this, [this](const Notification &n) {
        handleExposureBracketingPictureArrived(n.userInfo.value(CameraModelImageDownloadingCompletedNotificationFileNameString).toString());
    }, this);
    connect(this, &CameraModel::areSettingsReadChanged, this, [this] {
        if (areSettingsRead())
            restorePendingExposure();
    });
}

void CameraModel::refreshExposureBracketingModePossibleValues()
{
    const int ae = codeOf(aeMode());
    const QList<int> modes = ExposureBracketingSeries::possibleModes(ae);
    QVariantList list;
    for (int mode : modes)
        list << mode;
    setExposureBracketingModePossibleValues(list.isEmpty() ? QVariant() : QVariant(list));
    setExposureBracketingMode(ExposureBracketingSeries::modeFor(ae, exposureBracketingMode()));
}

void CameraModel::refreshExposureBracketingIncrementPossibleValues()
{
    if (avPossibleValues().toList().isEmpty() && tvPossibleValues().toList().isEmpty())
        return;
    const QList<int> increments = ExposureBracketingSeries::possibleIncrements(exposureIncrementIsOneThird());
    QVariantList list;
    for (int increment : increments)
        list << increment;
    setExposureBracketingIncrementPossibleValues(list);
    if (!increments.contains(exposureBracketingIncrement()))
        setExposureBracketingIncrement(increments.first());
}

int CameraModel::indexesInExposureArrayPerIncrementStep(int increment) const
{
    return ExposureBracketingSeries::indexesPerIncrementStep(increment, exposureIncrementIsOneThird());
}

QVariantList CameraModel::exposureBracketingValuesWithNumOfShots(int numOfShots) const
{
    return ExposureBracketingSeries::values(exposureBracketingMode(),
                                            indexesInExposureArrayPerIncrementStep(exposureBracketingIncrement()),
                                            numOfShots, tv(), tvPossibleValues(), av(), avPossibleValues());
}

void CameraModel::exposureBracketingShootingStartWithNumOfShots(int numOfShots)
{
    QVariantList exposures = exposureBracketingValuesWithNumOfShots(numOfShots);
    ExposureBracketingRun &run = *m_exposureBracketing;
    if (!exposures.isEmpty()) {
        // A series started over keeps the values of the first start: the camera shows the
        // running series' exposure by now.
        if (!run.series) {
            setExposureBracketingShootingOldTv(tv());
            setExposureBracketingShootingOldAv(av());
            run.numOfFailedShots = 0;
            run.numOfMismatchedShots = 0;
            emit exposureBracketingCountsChanged();
        }
    }
    auto command = std::make_shared<Series>(shared_from_this(), std::move(exposures));
    // An empty series only cancels the running one, whose end then puts the exposure back.
    if (!command->exposures().isEmpty())
        run.series = command.get();
    postCommand(std::move(command));
}

void CameraModel::exposureBracketingShootingStop()
{
    if (!isExposureBracketingShootingInProgress())
        return;
    setIsExposureBracketingShootingWaitingToStop(true);
    postCommand(std::make_shared<Series>(shared_from_this(), QVariantList{}));
}

void CameraModel::handleExposureBracketingShootingDidStart(const Notification &notification)
{
    if (notification.sender != m_exposureBracketing->series)
        return;
    setIsExposureBracketingShootingInProgress(true);
    setExposureBracketingShootingNumOfShotsLeft(0);
    setExposureBracketingShootingNumOfTakenShots(0);
}

void CameraModel::handleExposureBracketingShootingProgress(const Notification &notification)
{
    if (notification.sender != m_exposureBracketing->series)
        return;
    const QVariantMap &info = notification.userInfo;
    setExposureBracketingShootingNumOfTakenShots(info.value(ExposureBracketingShootingProgressNumOfTakenShotsKey).toInt());
    setExposureBracketingShootingNumOfShotsLeft(info.value(ExposureBracketingShootingProgressNumOfShotsLeftKey).toInt());
    const int failed = info.value(ExposureBracketingShootingProgressNumOfFailedShotsKey).toInt();
    if (failed != m_exposureBracketing->numOfFailedShots) {
        m_exposureBracketing->numOfFailedShots = failed;
        emit exposureBracketingCountsChanged();
    }
}

void CameraModel::handleExposureBracketingShootingDidFinish(const Notification &notification)
{
    // The end of a series that a newer one replaced leaves the newer one alone.
    if (notification.sender != m_exposureBracketing->series)
        return;
    m_exposureBracketing->series = nullptr;
    setIsExposureBracketingShootingInProgress(false);
    setIsExposureBracketingShootingWaitingToStop(false);
    restoreBracketedExposure(false);
}

void CameraModel::endExposureBracketingNow()
{
    Series::cancelAndJoinAll(this);
    if (!m_exposureBracketing->series)
        return;
    m_exposureBracketing->series = nullptr;
    setIsExposureBracketingShootingInProgress(false);
    setIsExposureBracketingShootingWaitingToStop(false);
    restoreBracketedExposure(true);
}

void CameraModel::restoreBracketedExposure(bool now)
{
    const QVariant oldTv = exposureBracketingShootingOldTv();
    const QVariant oldAv = exposureBracketingShootingOldAv();
    setExposureBracketingShootingOldTv({});
    setExposureBracketingShootingOldAv({});
    if (!oldTv.isValid() && !oldAv.isValid())
        return;
    if (!isSessionOpenForWorkers()) {
        pendingRestores().insert(cameraName().toString(), {oldTv, oldAv});
        return;
    }
    if (!now) {
        // The shutter speed first, then the aperture, each through the command queue.
        if (oldTv.isValid())
            setTv(oldTv);
        if (oldAv.isValid())
            setAv(oldAv);
        return;
    }
    // The session is about to close: written here, on this thread, while the camera listens.
    const auto write = [this](EdsPropertyID id, const QVariant &value) {
        EdsUInt32 data = EdsUInt32(value.toInt());
        EdsError result = EDS_ERR_OK;
        for (int attempt = 0;; ++attempt) {
            const bool lock = usesLegacyProtocol();
            if (lock)
                EdsSendStatusCommand(m_cameraReference, kEdsCameraStatusCommand_UILock, 0);
            result = EdsSetPropertyData(m_cameraReference, id, 0, sizeof data, &data);
            if (lock)
                EdsSendStatusCommand(m_cameraReference, kEdsCameraStatusCommand_UIUnLock, 0);
            if (!CameraCommand::isBusy(result)
                || attempt >= Series::ExposureBracketingShootingNumOfRetriesWhenCameraIsBusy)
                break;
            TimeSource::sleep(Series::ExposureBracketingShootingRetryDelayWhenCameraIsBusy);
        }
        return result;
    };
    const bool tvWritten = !oldTv.isValid() || write(kEdsPropID_Tv, oldTv) == EDS_ERR_OK;
    const bool avWritten = !oldAv.isValid() || write(kEdsPropID_Av, oldAv) == EDS_ERR_OK;
    if (tvWritten && avWritten)
        return;
    // The camera went away (or refused): the values wait for it to come back.
    pendingRestores().insert(cameraName().toString(), {tvWritten ? QVariant() : oldTv, avWritten ? QVariant() : oldAv});
}

void CameraModel::restorePendingExposure()
{
    const auto pending = pendingRestores().take(cameraName().toString());
    const QVariant oldTv = pending.first;
    const QVariant oldAv = pending.second;
    if (!oldTv.isValid() && !oldAv.isValid())
        return;
    if (oldTv.isValid())
        setTv(oldTv);
    if (oldAv.isValid())
        setAv(oldAv);
    QVariantMap exposure;
    if (oldTv.isValid())
        exposure.insert(ExposureBracketingSeries::TvKey, oldTv);
    if (oldAv.isValid())
        exposure.insert(ExposureBracketingSeries::AvKey, oldAv);
    postExposureBracketingNotice(tr("The exposure bracketing series was cut short while the camera was away; "
                                    "its exposure is now put back to %1.")
                                     .arg(ExposureBracketingSeries::describe(exposure)),
                                 false);
}

void CameraModel::postExposureBracketingNotice(const QString &text, bool isFault)
{
    NotificationCenter::defaultCenter().post(ExposureBracketingNoticeNotificationName, this,
                                             {{ExposureBracketingNoticeTextKey, text},
                                              {ExposureBracketingNoticeIsFaultKey, isFault}});
}

void CameraModel::handleExposureBracketingShotDidEnd(const Notification &notification)
{
    ExposureBracketingRun &run = *m_exposureBracketing;
    if (notification.sender != run.series || !notification.userInfo.value(ExposureBracketingShootingShotSucceededKey).toBool()
        || imageDownloadDestination() == DestinationCamera)
        return;
    run.checks << ExposureBracketingRun::PendingCheck{
        notification.userInfo.value(ExposureBracketingShootingShotPlannedExposureKey).toMap(),
        numOfImageFilesForEachShot(), {}};
    checkArrivedPictures();
}

void CameraModel::handleExposureBracketingPictureArrived(const QString &path)
{
    ExposureBracketingRun &run = *m_exposureBracketing;
    // Pictures of this camera count while a series runs or a frame's pictures are still due.
    if (path.isEmpty() || (!run.series && run.checks.isEmpty()))
        return;
    run.arrivedFiles << path;
    checkArrivedPictures();
}

void CameraModel::checkArrivedPictures()
{
    ExposureBracketingRun &run = *m_exposureBracketing;
    while (!run.checks.isEmpty() && !run.arrivedFiles.isEmpty()) {
        ExposureBracketingRun::PendingCheck &check = run.checks.first();
        const QString path = run.arrivedFiles.takeFirst();
        if (const auto recorded = PictureExposureCheck::read(path)) {
            const QString mismatch = PictureExposureCheck::mismatch(*recorded, check.planned);
            if (!mismatch.isEmpty() && check.mismatch.isEmpty())
                check.mismatch = QStringLiteral("%1 (%2)").arg(QFileInfo(path).fileName(), mismatch);
        }
        if (--check.filesLeft > 0)
            continue;
        const ExposureBracketingRun::PendingCheck done = run.checks.takeFirst();
        if (done.mismatch.isEmpty())
            continue;
        ++run.numOfMismatchedShots;
        emit exposureBracketingCountsChanged();
        postExposureBracketingNotice(tr("A bracketed picture did not come out as planned: %1.").arg(done.mismatch), true);
    }
}

int CameraModel::exposureBracketingShootingNumOfFailedShots() const
{
    return m_exposureBracketing->numOfFailedShots;
}

int CameraModel::exposureBracketingNumOfMismatchedShots() const
{
    return m_exposureBracketing->numOfMismatchedShots;
}
