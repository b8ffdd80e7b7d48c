// The exposure-bracketing series of CameraModel: its possible modes and increments, the planned
// exposures, starting and stopping, the state that mirrors the series' notices, putting the
// exposure back (also when the series was cut short, and when the camera was gone by then), and
// the check of each picture's recorded exposure against the planned one.
#include "CameraModel.h"

#include "Commands/ExposureBracketingShootingStartCommand.h"
#include "Commands/ExposureRestoreCommand.h"
#include "ExposureBracketingRun.h"
#include "ExposureBracketingSeries.h"
#include "ExposureBracketingShootingNotifications.h"
#include "NotificationCenter.h"
#include "PictureExposureCheck.h"

#include <QFileInfo>

namespace {
using Series = ExposureBracketingShootingStartCommand;
// The download-destination code at which a finished shot queues no exposure check (see
// handleExposureBracketingShotDidEnd).
constexpr int DestinationCamera = 1;
// AE-mode codes, used to decide which of Tv and Av the computer may set for a series.
enum AeMode { AeModeTv = 1, AeModeAv = 2, AeModeManual = 3, AeModeBulb = 4 };

// An unread value gives -1, which matches none of the AeMode codes, so neither Tv nor Av counts as
// settable.
int codeOf(const QVariant &value)
{
    return value.isValid() ? value.toInt() : -1;
}

} // namespace

// The run state must exist before any observer fires, since every handler dereferences it. The
// series observers take notices from any sender and filter them by comparing the sender with
// run.series; the download observer listens only to this model.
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
    // Values left pending by a series cut short while the camera was away are put back once the
    // new session's settings have been read.
    connect(this, &CameraModel::areSettingsReadChanged, this, [this] {
        if (areSettingsRead())
            restorePendingExposure();
    });
}

// An empty mode list is published as an invalid QVariant rather than an empty list, and modeFor
// then picks the mode that fits the current AE mode.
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

// Nothing is published until Tv or Av possible values are known. A current increment the new list
// does not offer is replaced by the list's first entry.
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

// The result depends on the one-third or half stepping the camera reports, so the same increment
// can mean a different number of array indexes.
int CameraModel::indexesInExposureArrayPerIncrementStep(int increment) const
{
    return ExposureBracketingSeries::indexesPerIncrementStep(increment, exposureIncrementIsOneThird());
}

QVariantList CameraModel::exposureBracketingValuesWithNumOfShots(int numOfShots) const
{
    // Only what the AE mode lets the computer set: just after the dial turned, the value of the
    // old mode is still here until the camera is read again, and the camera would refuse it.
    const int ae = codeOf(aeMode());
    // For example, in Av mode Tv goes in as an invalid QVariant, so the planned series varies only
    // Av.
    const bool avSettable = ae == AeModeAv || ae == AeModeManual || ae == AeModeBulb;
    const bool tvSettable = ae == AeModeTv || ae == AeModeManual;
    return ExposureBracketingSeries::values(exposureBracketingMode(),
                                            indexesInExposureArrayPerIncrementStep(exposureBracketingIncrement()),
                                            numOfShots, tvSettable ? tv() : QVariant(), tvPossibleValues(),
                                            avSettable ? av() : QVariant(), avPossibleValues());
}

void CameraModel::exposureBracketingShootingStartWithNumOfShots(int numOfShots)
{
    QVariantList exposures = exposureBracketingValuesWithNumOfShots(numOfShots);
    ExposureBracketingRun &run = *m_exposureBracketing;
    if (!exposures.isEmpty()) {
        // A series started over keeps the values of the first start: the camera shows the
        // running series' exposure by now.
        if (!run.series) {
            // The exposure to put back is saved only when no series is recorded, so a restart does
            // not save the bracketed value as the "old" one.
            setExposureBracketingShootingOldTv(tv());
            setExposureBracketingShootingOldAv(av());
            // The failure and mismatch counts start over with each new series, not on a restart.
            run.numOfFailedShots = 0;
            run.numOfMismatchedShots = 0;
            emit exposureBracketingCountsChanged();
        }
    }
    // The command is built even with no exposures: an empty one serves as the cancel request.
    auto command = std::make_shared<Series>(shared_from_this(), std::move(exposures));
    // An empty series only cancels the running one, whose end then puts the exposure back.
    if (!command->exposures().isEmpty())
        run.series = command.get();
    postCommand(std::move(command));
}

// The stop is an empty series queued behind the running one. The waiting flag is cleared only by
// the finish notice of the recorded series.
void CameraModel::exposureBracketingShootingStop()
{
    if (!isExposureBracketingShootingInProgress())
        return;
    setIsExposureBracketingShootingWaitingToStop(true);
    postCommand(std::make_shared<Series>(shared_from_this(), QVariantList{}));
}

// Counters are zeroed here and filled by the first progress notice; notices from a series that is
// no longer recorded are ignored.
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
    // The change signal fires only when the failed count really changes, because it is shared with
    // the mismatch count.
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
    // Clearing the series first makes any later notice from it fall through the sender checks.
    m_exposureBracketing->series = nullptr;
    setIsExposureBracketingShootingInProgress(false);
    setIsExposureBracketingShootingWaitingToStop(false);
    // The queued path: the restore command is posted behind whatever the queue already holds.
    restoreBracketedExposure(false);
}

// For use when commands can no longer wait in the queue: this model's series commands are
// cancelled and joined first. The restore is done at once, and only if a series was still
// recorded.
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
    // The saved values are cleared before anything else, so a second call, for example a finish
    // notice after endExposureBracketingNow, finds nothing and returns.
    setExposureBracketingShootingOldTv({});
    setExposureBracketingShootingOldAv({});
    if (!oldTv.isValid() && !oldAv.isValid())
        return;
    // Until the camera has taken them, the values stay pending for its next session: a camera
    // that is gone, or a session that ends before the queued writes run, still gets them back.
    auto command = std::make_shared<ExposureRestoreCommand>(shared_from_this(), oldTv, oldAv);
    if (!now)
        postCommand(std::move(command));
    else if (isSessionOpenForWorkers())
        command->restore(); // the session is about to close: written here while the camera listens
}

// The pending values are looked up by camera name and taken, so they are restored once. A
// non-fault notice then names the exposure put back.
void CameraModel::restorePendingExposure()
{
    const auto pending = ExposureRestoreCommand::takePending(cameraName().toString());
    if (!pending)
        return;
    const auto &[oldTv, oldAv] = *pending;
    postCommand(std::make_shared<ExposureRestoreCommand>(shared_from_this(), oldTv, oldAv));
    // Only valid values enter the map, so the description names just the settings that were saved.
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

// This model is the sender; isFault tells a plain notice from a fault.
void CameraModel::postExposureBracketingNotice(const QString &text, bool isFault)
{
    NotificationCenter::defaultCenter().post(ExposureBracketingNoticeNotificationName, this,
                                             {{ExposureBracketingNoticeTextKey, text},
                                              {ExposureBracketingNoticeIsFaultKey, isFault}});
}

void CameraModel::handleExposureBracketingShotDidEnd(const Notification &notification)
{
    ExposureBracketingRun &run = *m_exposureBracketing;
    // Only a successful shot of the recorded series queues a check, and only when pictures are not
    // kept at DestinationCamera.
    if (notification.sender != run.series || !notification.userInfo.value(ExposureBracketingShootingShotSucceededKey).toBool()
        || imageDownloadDestination() == DestinationCamera)
        return;
    // Each check waits for numOfImageFilesForEachShot pictures. With 2 per shot, the check
    // completes on the second picture paired with it.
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
    // A picture that arrives before its shot's check is queued waits here until a check exists.
    run.arrivedFiles << path;
    checkArrivedPictures();
}

// Checks and pictures are paired first-in, first-out until either queue runs dry, so their order
// must match the order of the shots.
void CameraModel::checkArrivedPictures()
{
    ExposureBracketingRun &run = *m_exposureBracketing;
    while (!run.checks.isEmpty() && !run.arrivedFiles.isEmpty()) {
        ExposureBracketingRun::PendingCheck &check = run.checks.first();
        const QString path = run.arrivedFiles.takeFirst();
        // A picture whose exposure cannot be read still counts toward filesLeft; it just adds no
        // mismatch.
        if (const auto recorded = PictureExposureCheck::read(path)) {
            const QString mismatch = PictureExposureCheck::mismatch(*recorded, check.planned);
            // Only the first mismatch of a shot is kept. For example, with filesLeft 2, a mismatch
            // on the first picture is recorded, and the second picture brings filesLeft to 0 and
            // posts one fault notice.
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
