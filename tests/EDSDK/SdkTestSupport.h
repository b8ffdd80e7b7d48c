#pragma once

#include "EDSDK.h"

#include <QList>
#include <QString>

// Helpers for the camera library's tests: an opened camera and a recorder of its events.
struct RecordedEvent
{
    enum Kind { Property, Object, State } kind;
    EdsUInt32 event = 0;
    EdsUInt32 id = 0;        // property id (property events)
    EdsUInt32 parameter = 0; // state event data
    QString itemName;        // transfer requests: the item's file name
    EdsBaseRef item = nullptr;
};

class EventRecorder
{
public:
    ~EventRecorder();
    // Registers for every event of `camera`.
    EdsError install(EdsCameraRef camera);
    QList<RecordedEvent> events;
    QList<RecordedEvent> ofKind(RecordedEvent::Kind kind, EdsUInt32 event = 0) const;
    // Property ids of the property events `event`, in order.
    QList<EdsUInt32> propertyIds(EdsUInt32 event) const;
    bool mainThreadOnly = true;
    // Keeps the items of transfer requests (released by the destructor).
    QList<EdsBaseRef> items;
};

// Initialises the library and opens a session on the first listed camera; closes the session,
// releases the camera and terminates the library when it goes.
struct OpenedCamera
{
    int cameraId = 0;
    EdsCameraRef camera = nullptr;
    bool open(int attachedCameraId);
    ~OpenedCamera();
};

EdsInt32 readInt(EdsCameraRef camera, EdsPropertyID id, EdsError *error = nullptr);
QList<EdsInt32> readDesc(EdsCameraRef camera, EdsPropertyID id, EdsError *error = nullptr);
EdsError writeInt(EdsCameraRef camera, EdsPropertyID id, EdsInt32 value);
