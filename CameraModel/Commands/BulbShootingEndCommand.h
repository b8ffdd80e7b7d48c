#pragma once

#include "CameraCommand.h"

#include <QString>

// Posted on the main thread once the shutter is closed, after the camera model has taken note; the
// sender is the command (an identity only: it may be gone), no user information.
extern const QString BulbShootingDidFinishNotificationName;

// Closes the shutter of a bulb exposure: the release of the press, or the bulb-end command on
// bodies that do not know the press.
class BulbShootingEndCommand : public CameraCommand
{
public:
    using CameraCommand::CameraCommand;
    bool execute() override;

    // The closing on the calling thread; returns the SDK code, 0 on success. Unlike the
    // opening it goes on when a legacy body's UI lock fails: the shutter must close.
    EdsError stopBulbShooting();
};
