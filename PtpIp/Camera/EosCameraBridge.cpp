/*
 * Wraps one camera of the camera library for the PTP/IP responder. open() initialises the library,
 * takes the first camera whose port name does not start with "ptpip:", opens a session and
 * registers three static callbacks with this object as context. Property and state callbacks
 * record into m_changes under m_mutex, which takeChanges() swaps out. Transfer requests go to the
 * EosObjectStore. Reads and writes are direct library calls except SaveTo, where a card-only
 * request is written as both and read back as card-only. close() undoes open() in reverse.
 */
#include "EosCameraBridge.h"

#include <algorithm>
#include <cstring>
#include <utility>

EosCameraBridge::~EosCameraBridge()
{
    close();
}

EdsError EosCameraBridge::open()
{
    // On failure m_initialized stays false, so close() will not terminate a library that never
    // started.
    if (const EdsError error = EdsInitializeSDK())
        return error;
    m_initialized = true;
    m_objects = std::make_unique<EosObjectStore>(m_pictureCapacity);
    EdsCameraListRef list = nullptr;
    EdsUInt32 count = 0;
    EdsError error = EdsGetCameraList(&list);
    if (!error)
        error = EdsGetChildCount(list, &count);
    // The first body not itself reached over PTP/IP: never serve a camera back to itself.
    for (EdsUInt32 i = 0; !error && !m_camera && i < count; ++i) {
        EdsCameraRef camera = nullptr;
        EdsDeviceInfo info{};
        error = EdsGetChildAtIndex(list, EdsInt32(i), &camera);
        if (!error && EdsGetDeviceInfo(camera, &info) == EDS_ERR_OK && std::strncmp(info.szPortName, "ptpip:", 6) != 0)
            m_camera = std::exchange(camera, nullptr);
        if (camera)
            EdsRelease(camera);
    }
    if (!error && !m_camera)
        error = EDS_ERR_DEVICE_NOT_FOUND;
    if (list)
        EdsRelease(list);
    if (!error)
        error = EdsOpenSession(m_camera);
    if (!error)
        error = EdsSetPropertyEventHandler(m_camera, kEdsPropertyEvent_All, onProperty, this);
    if (!error)
        error = EdsSetObjectEventHandler(m_camera, kEdsObjectEvent_All, onObject, this);
    if (!error)
        error = EdsSetCameraStateEventHandler(m_camera, kEdsStateEvent_All, onState, this);
    // close() checks m_camera and m_initialized, so it undoes only the steps that succeeded.
    if (error)
        close();
    return error;
}

void EosCameraBridge::close()
{
    if (m_camera) {
        // Handlers are removed before the store is reset, so no object event reaches a destroyed
        // store.
        EdsSetPropertyEventHandler(m_camera, kEdsPropertyEvent_All, nullptr, nullptr);
        EdsSetObjectEventHandler(m_camera, kEdsObjectEvent_All, nullptr, nullptr);
        EdsSetCameraStateEventHandler(m_camera, kEdsStateEvent_All, nullptr, nullptr);
    }
    // The store gives its items back while the library still knows them.
    m_objects.reset();
    if (m_camera) {
        EdsCloseSession(m_camera);
        EdsRelease(m_camera);
        m_camera = nullptr;
    }
    if (m_initialized)
        EdsTerminateSDK();
    m_initialized = false;
}

std::string EosCameraBridge::productName() const
{
    EdsDeviceInfo info{};
    if (!m_camera || EdsGetDeviceInfo(m_camera, &info) != EDS_ERR_OK)
        return {};
    // The description may fill the array without a terminator; strnlen bounds the copy to the
    // array size.
    return std::string(info.szDeviceDescription, strnlen(info.szDeviceDescription, sizeof info.szDeviceDescription));
}

EdsError EosCameraBridge::readValue(EdsPropertyID property, EdsInt32 *value) const
{
    const EdsError error = EdsGetPropertyData(m_camera, property, 0, sizeof *value, value);
    // Example: the initiator wrote Camera, so the body holds Both; this reads back Camera.
    if (!error && property == kEdsPropID_SaveTo && m_toCardOnly && *value == kEdsSaveTo_Both)
        *value = kEdsSaveTo_Camera;
    return error;
}

bool EosCameraBridge::handsPicturesOver() const
{
    EdsInt32 saveTo = 0;
    // Reads the raw value, not through readValue, so a card-only request (Both on the body) counts
    // as handing pictures over.
    return EdsGetPropertyData(m_camera, kEdsPropID_SaveTo, 0, sizeof saveTo, &saveTo) == EDS_ERR_OK
        && (saveTo & kEdsSaveTo_Host);
}

std::vector<EdsInt32> EosCameraBridge::allowedValues(EdsPropertyID property) const
{
    EdsPropertyDesc desc{};
    if (EdsGetPropertyDesc(m_camera, property, &desc) != EDS_ERR_OK)
        return {};
    // The element count is clamped to 0..128, so a negative or oversized count cannot run past the
    // list.
    return std::vector<EdsInt32>(desc.propDesc, desc.propDesc + std::clamp(desc.numElements, 0, 128));
}

EdsError EosCameraBridge::writeValue(EdsPropertyID property, EdsInt32 value)
{
    // Pictures for the card also come here, to be listed on the card for the computer.
    const bool toCardOnly = property == kEdsPropID_SaveTo && value == kEdsSaveTo_Camera;
    // The flag changes only on a successful SaveTo write. Any other SaveTo value clears it, and a
    // failed write keeps the previous mapping.
    if (toCardOnly)
        value = kEdsSaveTo_Both;
    const EdsError error = EdsSetPropertyData(m_camera, property, 0, sizeof value, &value);
    if (!error && property == kEdsPropID_SaveTo)
        m_toCardOnly = toCardOnly;
    return error;
}

EdsError EosCameraBridge::writePoint(EdsPropertyID property, EdsPoint point)
{
    return EdsSetPropertyData(m_camera, property, 0, sizeof point, &point);
}

EdsError EosCameraBridge::sendCommand(EdsCameraCommand command, EdsInt32 parameter)
{
    return EdsSendCommand(m_camera, command, parameter);
}

EdsError EosCameraBridge::sendStatusCommand(EdsCameraStatusCommand command)
{
    return EdsSendStatusCommand(m_camera, command, 0);
}

EdsError EosCameraBridge::setCapacity(const EdsCapacity &capacity)
{
    return EdsSetCapacity(m_camera, capacity);
}

EdsError EosCameraBridge::downloadLiveViewFrame(std::vector<uint8_t> *jpeg)
{
    EdsStreamRef stream = nullptr;
    EdsEvfImageRef image = nullptr;
    // Every reference created here is released on every path. On error *jpeg is left unchanged.
    EdsError error = EdsCreateMemoryStream(0, &stream);
    if (!error)
        error = EdsCreateEvfImageRef(stream, &image);
    if (!error)
        error = EdsDownloadEvfImage(m_camera, image);
    EdsVoid *pointer = nullptr;
    EdsUInt64 length = 0;
    if (!error)
        error = EdsGetPointer(stream, &pointer);
    if (!error)
        error = EdsGetLength(stream, &length);
    if (!error) {
        const auto *bytes = static_cast<const uint8_t *>(pointer);
        jpeg->assign(bytes, bytes + length);
    }
    if (image)
        EdsRelease(image);
    if (stream)
        EdsRelease(stream);
    return error;
}

EosCameraBridge::Changes EosCameraBridge::takeChanges()
{
    std::lock_guard lock(m_mutex);
    // Hands over everything gathered since the last call and leaves empty sets behind.
    return std::exchange(m_changes, {});
}

EdsError EosCameraBridge::onProperty(EdsPropertyEvent event, EdsPropertyID id, EdsUInt32, EdsVoid *context)
{
    auto *self = static_cast<EosCameraBridge *>(context);
    std::lock_guard lock(self->m_mutex);
    if (event == kEdsPropertyEvent_PropertyChanged)
        self->m_changes.values.insert(id);
    else if (event == kEdsPropertyEvent_PropertyDescChanged)
        self->m_changes.lists.insert(id);
    return EDS_ERR_OK;
}

EdsError EosCameraBridge::onObject(EdsObjectEvent event, EdsBaseRef item, EdsVoid *context)
{
    auto *self = static_cast<EosCameraBridge *>(context);
    // Transfer requests pass the item reference, with the current card-only flag, to the store.
    // Other items, or any arriving after close() has reset the store, are released here.
    if (event == kEdsObjectEvent_DirItemRequestTransfer && item && self->m_objects)
        self->m_objects->add(item, self->m_toCardOnly);
    else if (item)
        EdsRelease(item);
    return EDS_ERR_OK;
}

EdsError EosCameraBridge::onState(EdsStateEvent event, EdsUInt32 parameter, EdsVoid *context)
{
    auto *self = static_cast<EosCameraBridge *>(context);
    std::lock_guard lock(self->m_mutex);
    if (event == kEdsStateEvent_BulbExposureTime)
        self->m_changes.bulbSeconds = parameter;
    return EDS_ERR_OK;
}
