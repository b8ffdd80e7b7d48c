#pragma once

#include "EDSDK.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

class EvfImageObject;

// One camera body as the library's calls see it, whatever stands behind it (the simulated body,
// a camera reached through libgphoto2). The API layer checks handles and pointers before it
// calls in, so a member gets valid arguments.
//
// Threads: every member may be called from any thread, also from several at once (the main
// thread, a camera's command thread, a sequence thread); an implementation serialises what its
// body needs serialised. Members may block while the body answers (a real camera over USB or
// the network: up to its time-out), never on the main thread's event loop, so that a caller on
// a worker thread may wait for the main thread meanwhile.
//
// Events: a body reports to the application only through CameraObject::post...Event() with the
// reference it was bound to (see retainReference()); those functions queue the callback for the
// main thread, so a body never calls the application on its own threads. Events are owed only
// while a session is open.
class CameraDevice : public std::enable_shared_from_this<CameraDevice>
{
public:
    virtual ~CameraDevice();

    // The counted reference that names this body in camera lists, made on first need and kept
    // while the library is initialised, so that the same body is the same reference in every
    // list. Null once the body is gone (switched off, unplugged). Does not block.
    EdsBaseRef retainReference();
    // The reference this body posts its events to; null before the first list and after unbind().
    EdsBaseRef boundReference() const;
    // Forgets the reference (the session ends with it) and returns it, so that the caller can
    // cut it off. Does not block.
    EdsBaseRef unbind();

    // Logs the call and answers a fault scripted for it by tests; EDS_ERR_OK to go on. A body
    // without a script answers EDS_ERR_OK. `function` is the EDSDK function's name.
    virtual EdsError enterCall(const QString &function, const QStringList &arguments);

    // Identity: description, port and deviceSubType (1 for bodies that speak the newer protocol).
    virtual EdsError deviceInfo(EdsDeviceInfo *info) const = 0;
    // Session: no events before openSession() succeeded or after closeSession(); closing a
    // session of a body that is gone answers EDS_ERR_OK. May block on the body.
    virtual EdsError openSession() = 0;
    virtual EdsError closeSession() = 0;
    virtual EdsError setCapacity(const EdsCapacity &capacity) = 0;

    // Properties, in EDSDK's codes. A write the body refuses because it is busy answers
    // EDS_ERR_DEVICE_BUSY (callers retry); a value outside the allowed list
    // EDS_ERR_DEVICE_INVALID_PARAMETER; a property the body does not have
    // EDS_ERR_PROPERTIES_UNAVAILABLE or EDS_ERR_NOT_SUPPORTED. An accepted write owes
    // kEdsPropertyEvent_PropertyChanged for the property, and the value and allowed-list events of
    // what changed with it. May block on the body.
    virtual EdsError propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size) const = 0;
    virtual EdsError propertyData(EdsPropertyID id, EdsUInt32 size, void *data) const = 0;
    virtual EdsError setPropertyData(EdsPropertyID id, EdsUInt32 size, const void *data) = 0;
    virtual EdsError propertyDesc(EdsPropertyID id, EdsPropertyDesc *desc) const = 0;

    // Shutter, bulb, lens drive, shutdown timer and UI lock. A picture that goes to the
    // computer owes one kEdsObjectEvent_DirItemRequestTransfer per file (a DirectoryItemObject);
    // a bulb exposure owes kEdsStateEvent_BulbExposureTime once a second; a body that switches
    // off owes kEdsStateEvent_Shutdown. May block on the body (not for the exposure itself).
    virtual EdsError sendCommand(EdsCameraCommand command, EdsInt32 parameter) = 0;
    virtual EdsError sendStatusCommand(EdsCameraStatusCommand command) = 0;

    // One live-view frame into the image's stream, with its zoom data; EDS_ERR_OBJECT_NOTREADY
    // while the body has no frame for the computer. Blocks until the frame is there.
    virtual EdsError downloadEvfImage(EvfImageObject &image) = 0;

    // The pace at which a simulated body hands out a file's bytes (0: as fast as they come).
    virtual double transferBytesPerSecond() const { return 0; }

protected:
    // The body is gone (switched off, unplugged): no new references from now on.
    void markGone();
    // Called by unbind() with no lock held, before it returns: the session is over.
    virtual void sessionEndedByUnbind() {}

private:
    mutable std::mutex m_referenceMutex;
    EdsBaseRef m_reference = nullptr;
    bool m_gone = false;
};
