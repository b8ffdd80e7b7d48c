#pragma once

#include "EDSDK.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class CameraDevice;

// A source of camera bodies behind the library (the simulator, libgphoto2). Backends are
// registered with CameraBackendRegistry; the library lists the bodies of all of them.
//
// Hot-plug: a backend that finds a new body calls SdkRuntime::postCameraAdded(); one whose body
// disappears has the body post kEdsStateEvent_Shutdown, removes it from its list and cuts its
// reference off (CameraObject::disconnect(), then one release).
class CameraBackend
{
public:
    virtual ~CameraBackend();

    // The bodies attached now, in a stable order. Any thread; does not block on a body.
    virtual QList<std::shared_ptr<CameraDevice>> attachedDevices() const = 0;
    // Logs a call that concerns no camera (EdsInitializeSDK, EdsGetCameraList ...) and answers a
    // fault scripted for it; EDS_ERR_OK to go on. Any thread; does not block.
    virtual EdsError enterLibraryCall(const QString &function, const QStringList &arguments);
    // The library was initialised for the first time, or terminated for the last time. Called on
    // the thread that initialises or terminates; a backend starts or stops watching for bodies.
    virtual void libraryStarted() {}
    virtual void libraryStopped() {}
};
