/*
 * Writes back a saved shutter speed and aperture, and keeps them in a process-wide table keyed by
 * camera name and guarded by a mutex until both writes succeed. The constructor records the entry
 * at once, restore removes it only on success, and takePending removes and returns whatever is
 * left for a name.
 */
#include "ExposureRestoreCommand.h"

#include "CameraModel.h"
#include "ExposureBracketingShootingStartCommand.h"
#include "TimeSource.h"

#include <QHash>
#include <mutex>

namespace {
using Series = ExposureBracketingShootingStartCommand;

std::mutex pendingMutex;
QHash<QString, std::pair<QVariant, QVariant>> &pendingRestores()
{
    static QHash<QString, std::pair<QVariant, QVariant>> restores;
    return restores;
}
} // namespace

ExposureRestoreCommand::ExposureRestoreCommand(std::shared_ptr<CameraModel> cameraModel, QVariant tv, QVariant av)
    : CameraCommand(cameraModel)
    , m_cameraName(cameraModel->cameraName().toString())
    , m_tv(std::move(tv))
    , m_av(std::move(av))
{
    std::lock_guard lock(pendingMutex);
    // insert replaces any earlier entry for the same name, so the newest command's values are the
    // ones kept.
    pendingRestores().insert(m_cameraName, {m_tv, m_av});
}

bool ExposureRestoreCommand::execute()
{
    restore();
    return true;
}

bool ExposureRestoreCommand::restore()
{
    // Both writes are attempted even when the shutter speed fails; the first failure found is the
    // one reported.
    const EdsError tv = m_tv.isValid() ? write(kEdsPropID_Tv, m_tv) : EDS_ERR_OK;
    const EdsError av = m_av.isValid() ? write(kEdsPropID_Av, m_av) : EDS_ERR_OK;
    if (tv != EDS_ERR_OK || av != EDS_ERR_OK) {
        // A camera still there that refused is told; one that is gone gets the values on its return.
        const EdsError failure = tv != EDS_ERR_OK ? tv : av;
        // A disconnection is not reported, and the values stay pending.
        if (failure != EDS_ERR_COMM_DISCONNECTED)
            reportError(failure);
        return false;
    }
    std::lock_guard lock(pendingMutex);
    const auto it = pendingRestores().constFind(m_cameraName);
    // Erased only while the entry still holds this command's values, so values from a newer
    // command for the same camera stay pending.
    if (it != pendingRestores().cend() && it->first == m_tv && it->second == m_av)
        pendingRestores().erase(it);
    return true;
}

std::optional<std::pair<QVariant, QVariant>> ExposureRestoreCommand::takePending(const QString &cameraName)
{
    std::lock_guard lock(pendingMutex);
    if (!pendingRestores().contains(cameraName))
        return std::nullopt;
    return pendingRestores().take(cameraName);
}

EdsError ExposureRestoreCommand::write(EdsPropertyID propertyID, const QVariant &value) const
{
    EdsUInt32 data = EdsUInt32(value.toInt());
    EdsError result = EDS_ERR_OK;
    for (int attempt = 0;; ++attempt) {
        result = runWithLegacyUILock(
            [this, propertyID, &data] { return EdsSetPropertyData(camera(), propertyID, 0, sizeof data, &data); });
        // `attempt` starts at 0, so there are at most 21 writes: the first and 20 retries, 0.3 s
        // apart.
        if (!isBusy(result) || attempt >= Series::ExposureBracketingShootingNumOfRetriesWhenCameraIsBusy)
            return result;
        TimeSource::sleep(Series::ExposureBracketingShootingRetryDelayWhenCameraIsBusy);
    }
}
