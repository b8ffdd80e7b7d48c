#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class CameraModel;
class SequenceThread;

// A shooting sequence's wait, on its own thread, for the picture of a shot the camera accepted.
class PictureWait
{
    Q_DECLARE_TR_FUNCTIONS(PictureWait)

public:
    // Time the camera gets beyond the exposure to develop and offer the picture.
    static constexpr double Margin = 30;

    // True when the picture was offered, when it stays on the card (it is never offered), or when
    // the sequence was cancelled; false, with the reason, when the camera went away or offered
    // nothing in time. `poll` runs every `pollSeconds` of program time while waiting.
    static bool waitFor(const CameraModel &camera, SequenceThread &thread, double pollSeconds,
                        const std::function<void()> &poll, QString *failureReason);
};
