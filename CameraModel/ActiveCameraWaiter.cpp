/*
 * Runs the event loop until the active camera is ready, and on timeout explains what was missing.
 * Ready means there is an active camera whose session is open and whose settings are read. While
 * waiting, errors posted by camera models or by the collection are recorded through observers
 * registered with a local guard object as context.
 */
#include "ActiveCameraWaiter.h"

#include "EventLoopWait.h"

#include "CameraCollection.h"
#include "Error.h"
#include "Localization.h"
#include "NotificationCenter.h"
#include "TimeSource.h"


std::shared_ptr<CameraModel> ActiveCameraWaiter::waitForReadyCamera(CameraCollection &collection,
                                                                    double timeoutSeconds, QString *error)
{
    auto isReady = [&collection] {
        const auto camera = collection.activeCamera();
        return camera && camera->isSessionOpened() && camera->areSettingsRead();
    };

    QString lastError;
    QObject guard;
    // Each error overwrites the previous one, so only the last one seen is reported.
    auto keepError = [&lastError](const Notification &n) {
        const Error e = n.userInfo.value(QStringLiteral("errorObject")).value<Error>();
        lastError = e.localizedDescription();
    };
    NotificationCenter::defaultCenter().addObserver(CameraModelErrorNotificationString, nullptr, keepError, &guard);
    NotificationCenter::defaultCenter().addObserver(CameraCollectionErrorNotificationString, nullptr, keepError, &guard);
    EventLoopWait::until(isReady, timeoutSeconds);

    // Readiness is checked again after the wait, and that check alone decides success.
    if (isReady())
        return collection.activeCamera();
    if (error) {
        if (!collection.activeCamera())
            *error = LocalizedString("Camera not found");
        else
            *error = LocalizedString("Camera not ready");
        // For example, "Camera not ready" followed by a space and "Last camera error: " with the
        // recorded description.
        if (!lastError.isEmpty())
            *error += QLatin1Char(' ') + LocalizedString("Last camera error: %1").arg(lastError);
    }
    return nullptr;
}
