/*
 * Helpers for the camera library tests. OpenedCamera initialises the library and opens a session,
 * and its destructor undoes both. EventRecorder registers three callbacks with itself as the
 * context pointer, and each callback appends a RecordedEvent to events. ofKind and propertyIds
 * then filter that list. Because `this` is the context, a recorder must stay alive for as long as
 * the camera can deliver events. readInt, readDesc and writeInt wrap the property calls for a
 * 32-bit value.
 */
#include "SdkTestSupport.h"

#include "MainThread.h"

#include <QtTest>

namespace {
// When mainThreadOnly is set, an event delivered on any other thread aborts the test through
// qFatal.
EdsError onProperty(EdsPropertyEvent event, EdsPropertyID id, EdsUInt32 parameter, EdsVoid *context)
{
    auto *recorder = static_cast<EventRecorder *>(context);
    if (recorder->mainThreadOnly && !MainThread::isCurrent())
        qFatal("property event off the main thread");
    recorder->events.append({RecordedEvent::Property, event, id, parameter, {}, nullptr});
    return EDS_ERR_OK;
}

// The item reference is kept in items for the destructor to release. The file name is filled in
// only when directory item info can be read, and otherwise stays empty.
EdsError onObject(EdsObjectEvent event, EdsBaseRef item, EdsVoid *context)
{
    auto *recorder = static_cast<EventRecorder *>(context);
    if (recorder->mainThreadOnly && !MainThread::isCurrent())
        qFatal("object event off the main thread");
    RecordedEvent recorded{RecordedEvent::Object, event, 0, 0, {}, item};
    EdsDirectoryItemInfo info{};
    if (item && EdsGetDirectoryItemInfo(item, &info) == EDS_ERR_OK)
        recorded.itemName = QString::fromLatin1(info.szFileName);
    if (item)
        recorder->items.append(item);
    recorder->events.append(recorded);
    return EDS_ERR_OK;
}

EdsError onState(EdsStateEvent event, EdsUInt32 parameter, EdsVoid *context)
{
    auto *recorder = static_cast<EventRecorder *>(context);
    if (recorder->mainThreadOnly && !MainThread::isCurrent())
        qFatal("state event off the main thread");
    recorder->events.append({RecordedEvent::State, event, 0, parameter, {}, nullptr});
    return EDS_ERR_OK;
}
} // namespace

// Releases each kept item reference once.
EventRecorder::~EventRecorder()
{
    for (EdsBaseRef item : items)
        EdsRelease(item);
}

// Stops at the first registration that fails and returns its code. Handlers registered before it
// stay installed.
EdsError EventRecorder::install(EdsCameraRef camera)
{
    if (const EdsError e = EdsSetObjectEventHandler(camera, kEdsObjectEvent_All, onObject, this))
        return e;
    if (const EdsError e = EdsSetPropertyEventHandler(camera, kEdsPropertyEvent_All, onProperty, this))
        return e;
    return EdsSetCameraStateEventHandler(camera, kEdsStateEvent_All, onState, this);
}

// An event of 0 matches every event of the kind. The order of recording is kept.
QList<RecordedEvent> EventRecorder::ofKind(RecordedEvent::Kind kind, EdsUInt32 event) const
{
    QList<RecordedEvent> matching;
    for (const RecordedEvent &e : events)
        if (e.kind == kind && (event == 0 || e.event == event))
            matching.append(e);
    return matching;
}

QList<EdsUInt32> EventRecorder::propertyIds(EdsUInt32 event) const
{
    QList<EdsUInt32> ids;
    for (const RecordedEvent &e : ofKind(RecordedEvent::Property, event))
        ids.append(e.id);
    return ids;
}

// attachedCameraId is only stored; the session is always opened on index 0 of the list. The list
// is released before the session opens, while the camera reference stays held in camera.
bool OpenedCamera::open(int attachedCameraId)
{
    cameraId = attachedCameraId;
    if (EdsInitializeSDK() != EDS_ERR_OK)
        return false;
    EdsCameraListRef list = nullptr;
    EdsUInt32 count = 0;
    if (EdsGetCameraList(&list) != EDS_ERR_OK)
        return false;
    const bool found = EdsGetChildCount(list, &count) == EDS_ERR_OK && count > 0
        && EdsGetChildAtIndex(list, 0, &camera) == EDS_ERR_OK;
    EdsRelease(list);
    return found && EdsOpenSession(camera) == EDS_ERR_OK;
}

// Closes the session and releases the camera only if one was obtained. The library is terminated
// in every case, even after a failed open.
OpenedCamera::~OpenedCamera()
{
    if (camera) {
        EdsCloseSession(camera);
        EdsRelease(camera);
    }
    EdsTerminateSDK();
}

// The code goes to *error only when a pointer is given, and the value is returned whatever the
// code.
EdsInt32 readInt(EdsCameraRef camera, EdsPropertyID id, EdsError *error)
{
    EdsInt32 value = -1;
    const EdsError e = EdsGetPropertyData(camera, id, 0, sizeof value, &value);
    if (error)
        *error = e;
    return value;
}

// The list holds the first numElements entries of the description, in order.
QList<EdsInt32> readDesc(EdsCameraRef camera, EdsPropertyID id, EdsError *error)
{
    EdsPropertyDesc desc{};
    const EdsError e = EdsGetPropertyDesc(camera, id, &desc);
    if (error)
        *error = e;
    QList<EdsInt32> values;
    for (int i = 0; i < desc.numElements; ++i)
        values.append(desc.propDesc[i]);
    return values;
}

EdsError writeInt(EdsCameraRef camera, EdsPropertyID id, EdsInt32 value)
{
    return EdsSetPropertyData(camera, id, 0, sizeof value, &value);
}
