// The properties of SimulatedCamera: reads, checked writes, allowed lists and their events.
#include "SimulatedCamera.h"

#include "Core/CameraObject.h"

#include <QHash>
#include <cstring>

// The value and allowed list of every property at one moment; sendChangesLocked compares two of
// these to find what a change moved.
struct SimulatedCamera::Snapshot
{
    QHash<EdsPropertyID, EdsInt32> values;
    QHash<EdsPropertyID, QList<EdsInt32>> allowed;
};

// The session check comes before the support check, so with the session not usable every property
// answers the session's error.
EdsError SimulatedCamera::propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size) const
{
    std::lock_guard lock(m_mutex);
    if (const EdsError error = sessionErrorLocked())
        return error;
    if (!m_settings.supports(id))
        return EDS_ERR_NOT_SUPPORTED;
    *type = m_settings.dataType(id);
    *size = m_settings.dataSize(id);
    return EDS_ERR_OK;
}

EdsError SimulatedCamera::propertyData(EdsPropertyID id, EdsUInt32 size, void *data) const
{
    std::lock_guard lock(m_mutex);
    if (const EdsError error = sessionErrorLocked())
        return error;
    if (!m_settings.supports(id))
        return EDS_ERR_NOT_SUPPORTED;
    // The data type chooses the layout: strings get the product name, points get the zoom
    // position, and every other type gets one EdsInt32.
    switch (m_settings.dataType(id)) {
    case kEdsDataType_String: {
        if (size == 0)
            return EDS_ERR_INVALID_LENGTH;
        // One byte is left for the terminator: a 4-byte buffer receives the first 3 bytes of the
        // name and then '\0'.
        const QByteArray name = m_settings.productName().left(int(size) - 1);
        std::memcpy(data, name.constData(), size_t(name.size()));
        static_cast<char *>(data)[name.size()] = '\0';
        return EDS_ERR_OK;
    }
    case kEdsDataType_Point: {
        if (size < sizeof(EdsPoint))
            return EDS_ERR_INVALID_LENGTH;
        const EdsPoint point = m_settings.zoomPosition();
        std::memcpy(data, &point, sizeof point);
        return EDS_ERR_OK;
    }
    default: {
        if (size < sizeof(EdsInt32))
            return EDS_ERR_INVALID_LENGTH;
        const EdsInt32 value = m_settings.value(id);
        std::memcpy(data, &value, sizeof value);
        return EDS_ERR_OK;
    }
    }
}

EdsError SimulatedCamera::setPropertyData(EdsPropertyID id, EdsUInt32 size, const void *data)
{
    std::lock_guard lock(m_mutex);
    if (const EdsError error = sessionErrorLocked())
        return error;
    // Writes are refused for as long as an exposure is in progress, including a bulb exposure that
    // is still open.
    if (m_exposing)
        return EDS_ERR_DEVICE_BUSY;
    if (!m_settings.supports(id))
        return EDS_ERR_NOT_SUPPORTED;
    // Taken before the write, so events also cover properties that the write moved as a side
    // effect.
    const Snapshot before = snapshotLocked();
    if (id == kEdsPropID_Evf_ZoomPosition) {
        if (size < sizeof(EdsPoint))
            return EDS_ERR_INVALID_LENGTH;
        EdsPoint point;
        std::memcpy(&point, data, sizeof point);
        m_settings.writeZoomPosition(point);
        sendChangesLocked(before, id);
        return EDS_ERR_OK;
    }
    if (size < sizeof(EdsInt32))
        return EDS_ERR_INVALID_LENGTH;
    EdsInt32 value;
    std::memcpy(&value, data, sizeof value);
    // The output device is read on both sides of the write. When the PC bit goes from clear to
    // set, the next frames answer not-ready again: twice with the default configuration.
    const EdsInt32 oldOutput = m_settings.value(kEdsPropID_Evf_OutputDevice);
    // A refused write returns before any event or save, and the snapshot is dropped.
    if (const EdsError error = m_settings.write(id, value))
        return error;
    const EdsInt32 newOutput = m_settings.value(kEdsPropID_Evf_OutputDevice);
    if ((newOutput & kEdsEvfOutputDevice_PC) && !(oldOutput & kEdsEvfOutputDevice_PC))
        m_notReadyFrames = m_config.notReadyFramesAfterStart; // the first frames take a moment
    // The written property always gets PropertyChanged, even when it kept its value. The state is
    // saved in every case, but develop-ahead is scheduled only when some value moved.
    const bool changed = sendChangesLocked(before, id);
    saveStateLocked();
    if (changed)
        scheduleDevelopAheadLocked();
    return EDS_ERR_OK;
}

// The buffer is zeroed first, so slots past numElements read 0.
EdsError SimulatedCamera::propertyDesc(EdsPropertyID id, EdsPropertyDesc *desc) const
{
    std::lock_guard lock(m_mutex);
    if (const EdsError error = sessionErrorLocked())
        return error;
    if (!m_settings.supports(id))
        return EDS_ERR_NOT_SUPPORTED;
    const QList<EdsInt32> allowed = m_settings.allowedValues(id);
    std::memset(desc, 0, sizeof *desc);
    desc->form = allowed.isEmpty() ? 0 : 1;
    // Product name and AE mode are reported read-only; AE mode moves only through the mode dial.
    desc->access = (id == kEdsPropID_ProductName || id == kEdsPropID_AEMode) ? 0 : 1;
    // At most 128 values fit: a list of 200 allowed values reports its first 128.
    desc->numElements = EdsInt32(qMin<qsizetype>(allowed.size(), 128));
    for (int i = 0; i < desc->numElements; ++i)
        desc->propDesc[i] = allowed.at(i);
    return EDS_ERR_OK;
}

// The zoom position is packed as x*0x10000 + y, so a single integer compares both coordinates: (3,
// 5) becomes 196613. Zoom gets no allowed-list entry.
SimulatedCamera::Snapshot SimulatedCamera::snapshotLocked() const
{
    Snapshot snapshot;
    for (EdsPropertyID id : CameraSettings::propertyIds()) {
        if (id == kEdsPropID_Evf_ZoomPosition) {
            const EdsPoint p = m_settings.zoomPosition();
            snapshot.values.insert(id, p.x * 0x10000 + p.y);
            continue;
        }
        snapshot.values.insert(id, m_settings.value(id));
        snapshot.allowed.insert(id, m_settings.allowedValues(id));
    }
    return snapshot;
}

// The written property is reported first and then skipped in the loop, so it never gets two
// events. The return is true when any value differed, the written one included.
bool SimulatedCamera::sendChangesLocked(const Snapshot &before, EdsPropertyID touched)
{
    const Snapshot after = snapshotLocked();
    if (touched != 0)
        postPropertyEventLocked(kEdsPropertyEvent_PropertyChanged, touched);
    if (touched != 0 && before.allowed.value(touched) != after.allowed.value(touched))
        postPropertyEventLocked(kEdsPropertyEvent_PropertyDescChanged, touched);
    for (EdsPropertyID id : CameraSettings::propertyIds()) {
        if (id == touched)
            continue;
        if (before.values.value(id) != after.values.value(id))
            postPropertyEventLocked(kEdsPropertyEvent_PropertyChanged, id);
        if (before.allowed.value(id) != after.allowed.value(id))
            postPropertyEventLocked(kEdsPropertyEvent_PropertyDescChanged, id);
    }
    return before.values != after.values;
}

void SimulatedCamera::postPropertyEventLocked(EdsPropertyEvent event, EdsPropertyID id)
{
    // Events are dropped unless a session is open and a reference is bound.
    if (const EdsBaseRef reference = boundReference(); m_sessionOpen && reference)
        CameraObject::postPropertyEvent(reference, event, id, 0);
}

// Reported with AE mode as the touched property, followed by every value and allowed list the dial
// moved.
void SimulatedCamera::setModeDial(EdsInt32 aeMode)
{
    std::lock_guard lock(m_mutex);
    const Snapshot before = snapshotLocked();
    m_settings.setModeDial(aeMode);
    sendChangesLocked(before, kEdsPropID_AEMode);
    saveStateLocked();
}

void SimulatedCamera::setPropertyValue(EdsPropertyID id, EdsInt32 value, bool sendEvent)
{
    std::lock_guard lock(m_mutex);
    // AE mode goes through the dial, so its dependent changes are reported. Any other id is set
    // directly and reports only itself. The state is saved even when no event is sent.
    if (id == kEdsPropID_AEMode) {
        const Snapshot before = snapshotLocked();
        m_settings.setModeDial(value);
        if (sendEvent)
            sendChangesLocked(before, id);
    } else {
        m_settings.setValue(id, value);
        if (sendEvent)
            postPropertyEventLocked(kEdsPropertyEvent_PropertyChanged, id);
    }
    saveStateLocked();
}

void SimulatedCamera::setAllowedValues(EdsPropertyID id, const QList<EdsInt32> &values, bool sendEvent)
{
    std::lock_guard lock(m_mutex);
    // The state is not saved here.
    m_settings.setAllowedValues(id, values);
    if (sendEvent)
        postPropertyEventLocked(kEdsPropertyEvent_PropertyDescChanged, id);
}

EdsInt32 SimulatedCamera::propertyValue(EdsPropertyID id) const
{
    std::lock_guard lock(m_mutex);
    // Only the x coordinate of the zoom position is returned.
    if (id == kEdsPropID_Evf_ZoomPosition)
        return m_settings.zoomPosition().x;
    return m_settings.value(id);
}

QList<EdsInt32> SimulatedCamera::allowedValues(EdsPropertyID id) const
{
    std::lock_guard lock(m_mutex);
    return m_settings.allowedValues(id);
}
