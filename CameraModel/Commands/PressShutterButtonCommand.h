#pragma once

#include "CameraCommand.h"

#include <QString>
#include <atomic>

// Posted on the main thread (sender: the PressShutterButtonCommand) once the camera has taken the
// shot; the shot's files may already have been offered by then.
extern const QString ImageCaptureDidStartNotificationName;

// Presses the shutter button and releases it at once (a half press too), under a UI lock.
// A camera that does not know the press takes the picture with the take-picture command.
class PressShutterButtonCommand : public CameraCommand
{
public:
    PressShutterButtonCommand(std::shared_ptr<CameraModel> cameraModel, bool isHalfPressed, bool isAutoFocus);
    bool execute() override;

    bool isHalfPressed() const { return m_isHalfPressed; }
    bool isAutoFocus() const { return m_isAutoFocus; }
    // The parameter of the press for the two flags.
    static EdsInt32 pressParameter(bool isHalfPressed, bool isAutoFocus);
    // The whole press on the calling thread; returns the SDK code (0 on success).
    EdsError pressShutterButton();
    // A sequence's cancel mark: once it is set, the press stops waiting for the main thread to
    // learn of the shot (the sequence's owner may be waiting for the sequence on that thread).
    void setGiveUpMark(const std::atomic<bool> *mark) { m_giveUpMark = mark; }
    // The camera has offered a file since this press fired (for observers of its notice).
    bool pictureOfferedSincePress() const;

private:
    bool m_isHalfPressed;
    bool m_isAutoFocus;
    const std::atomic<bool> *m_giveUpMark = nullptr;
    quint64 m_picturesOfferedBefore = 0;
};
