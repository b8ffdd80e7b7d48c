#pragma once

#include "CameraCommand.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// Puts back the exposure an exposure-bracketing series changed: the shutter speed first, then
// the aperture (either may be none), each retried while the camera answers busy. From the
// moment it is made until both writes are taken, the values are kept as pending for the
// camera's name, so that a camera that went away (the writes failed, or the session ended
// before the command ran) gets them when a camera of that name opens its next session.
class ExposureRestoreCommand : public CameraCommand
{
public:
    ExposureRestoreCommand(std::shared_ptr<CameraModel> cameraModel, QVariant tv, QVariant av);
    // Queued: the writes, a failure reported to the model.
    bool execute() override;
    // The writes on the calling thread; true when both were taken.
    bool restore();

    // The values still to be put back for a camera name, taken out of the store (any thread).
    static std::optional<std::pair<QVariant, QVariant>> takePending(const QString &cameraName);

private:
    EdsError write(EdsPropertyID propertyID, const QVariant &value) const;

    QString m_cameraName;
    QVariant m_tv;
    QVariant m_av;
};
