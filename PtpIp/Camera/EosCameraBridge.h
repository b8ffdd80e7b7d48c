#pragma once

#include "EDSDK.h"
#include "EosObjectStore.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The simulated body as the responder sees it: the first camera of the camera library that is
// not itself a PTP/IP camera (the responder never serves a body back to itself), opened
// in a session, its property and object events collected for the initiator's next look.
// open() and close() run on the main thread, where the library's callbacks arrive; every other
// member may be called from any thread.
class EosCameraBridge
{
public:
    // `pictureCapacity`: the bytes of pictures held for the initiator (see EosObjectStore).
    explicit EosCameraBridge(uint64_t pictureCapacity = EosObjectStore::DefaultCapacity)
        : m_pictureCapacity(pictureCapacity)
    {
    }
    ~EosCameraBridge();
    EosCameraBridge(const EosCameraBridge &) = delete;
    EosCameraBridge &operator=(const EosCameraBridge &) = delete;

    // Initialises the library, opens a session on its first camera and listens to its events.
    EdsError open();
    void close();

    std::string productName() const;
    EdsError readValue(EdsPropertyID property, EdsInt32 *value) const;
    // The body hands its pictures over (to the computer, or to be listed on the card): false
    // while it saves to its card alone, as it may until the initiator chooses.
    bool handsPicturesOver() const;
    std::vector<EdsInt32> allowedValues(EdsPropertyID property) const;
    EdsError writeValue(EdsPropertyID property, EdsInt32 value);
    EdsError writePoint(EdsPropertyID property, EdsPoint point);
    EdsError sendCommand(EdsCameraCommand command, EdsInt32 parameter);
    EdsError sendStatusCommand(EdsCameraStatusCommand command);
    EdsError setCapacity(const EdsCapacity &capacity);
    // One live-view JPEG frame; EDS_ERR_OBJECT_NOTREADY while the body has none yet.
    EdsError downloadLiveViewFrame(std::vector<uint8_t> *jpeg);

    // Property ids whose value (`values`) or allowed list (`lists`) changed since the last call.
    struct Changes
    {
        std::set<EdsPropertyID> values;
        std::set<EdsPropertyID> lists;
        std::optional<EdsUInt32> bulbSeconds; // the latest time told of a running bulb exposure
    };
    Changes takeChanges();

    // The pictures for the computer; valid between open() and close().
    EosObjectStore &objects() { return *m_objects; }

private:
    static EdsError onProperty(EdsPropertyEvent event, EdsPropertyID id, EdsUInt32, EdsVoid *context);
    static EdsError onObject(EdsObjectEvent event, EdsBaseRef item, EdsVoid *context);
    static EdsError onState(EdsStateEvent event, EdsUInt32 parameter, EdsVoid *context);

    const uint64_t m_pictureCapacity;
    EdsCameraRef m_camera = nullptr;
    bool m_initialized = false;
    // The initiator asked for the card only: the body saves to both, and its pictures are listed
    // on the card instead of held for the computer.
    std::atomic<bool> m_toCardOnly = false;
    std::mutex m_mutex;
    Changes m_changes;
    std::unique_ptr<EosObjectStore> m_objects;
};
