#pragma once

#include "CameraCommand.h"

#include <QString>

// Posted on the main thread once the shutter is open, after the camera model has taken note; the
// sender is the command (an identity only: it may be gone), no user information.
extern const QString BulbShootingDidStartNotificationName;

// Opens the shutter for a bulb exposure: a full press that the camera holds open in bulb mode,
// or the bulb-start command on bodies that do not know the press.
class BulbShootingStartCommand : public CameraCommand
{
public:
    explicit BulbShootingStartCommand(std::shared_ptr<CameraModel> cameraModel, bool isAutoFocus = false);
    bool execute() override;

    bool isAutoFocus() const { return m_isAutoFocus; }
    // The opening on the calling thread (the interval sequence runs it on its own thread);
    // returns the SDK code, 0 on success. A legacy body whose UI lock fails gets nothing else.
    EdsError startBulbCapture();

private:
    bool m_isAutoFocus;
};
