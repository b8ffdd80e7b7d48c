/*
 * Serves one card, with id StorageId, over the pictures EosObjectStore holds. handle dispatches
 * each standard or Canon storage code to a private builder. Each builder reads the store and
 * answers either a data set built with PtpDataWriter or an error code. Picture reads hand the
 * found object over as the reply's owner, so its bytes stay alive while the session sends them
 * without a copy.
 */
#include "EosStorageOperations.h"

#include "EosObjectStore.h"
#include "Protocol/PtpDataWriter.h"

#include <algorithm>

namespace {
// Accepted both as a storage id and as a parent, where it is treated like the root.
constexpr uint32_t AllStorages = 0xFFFFFFFF;
} // namespace

const std::vector<uint16_t> &EosStorageOperations::operations()
{
    // Holds exactly the codes that handle has a case for; any other code falls to nullopt there.
    static const std::vector<uint16_t> codes = {
        Ptp::GetStorageIDs, Ptp::GetStorageInfo, Ptp::GetNumObjects, Ptp::GetObjectHandles, Ptp::GetObjectInfo,
        Ptp::GetObject, Ptp::DeleteObject, Ptp::GetPartialObject, Ptp::EosGetStorageIDs, Ptp::EosGetStorageInfo,
        Ptp::EosGetObjectInfo, Ptp::EosGetObject, Ptp::EosDeleteObject, Ptp::EosGetPartialObject,
        Ptp::EosGetPartialObjectEx, Ptp::EosEndGetPartialObjectEx, Ptp::EosTransferComplete,
    };
    return codes;
}

std::optional<PtpReply> EosStorageOperations::handle(const PtpRequest &request)
{
    // Parameter 0 is the object handle for the object operations; the storage cases read it again
    // under its own meaning.
    const uint32_t handle = request.param(0);
    switch (request.code) {
    case Ptp::GetStorageIDs:
    case Ptp::EosGetStorageIDs:
        return PtpReply::withData(PtpDataWriter().u32Array({StorageId}).take());
    case Ptp::GetStorageInfo:
    case Ptp::EosGetStorageInfo:
        return storageInfo(request.param(0));
    case Ptp::GetNumObjects: {
        PtpReply reply = objectHandles(request);
        if (reply.code == Ptp::OK)
            reply = PtpReply::withCode(Ptp::OK, {uint32_t((reply.data.size() - 4) / 4)});
        return reply;
    }
    case Ptp::GetObjectHandles:
        return objectHandles(request);
    case Ptp::GetObjectInfo:
    case Ptp::EosGetObjectInfo:
        return objectInfo(handle);
    case Ptp::GetObject:
    case Ptp::EosGetObject:
        return objectBytes(handle, 0, UINT64_MAX);
    case Ptp::GetPartialObject:
    case Ptp::EosGetPartialObject:
        return objectBytes(handle, request.param(1), request.param(2));
    case Ptp::EosGetPartialObjectEx:
        // The offset is 64 bits, low half in parameter 1 and high half in parameter 3: parameters
        // 0x10 and 1 give 0x100000010. Parameter 2 is the byte maximum.
        return objectBytes(handle, request.param(1) | uint64_t(request.param(3)) << 32, request.param(2));
    case Ptp::EosEndGetPartialObjectEx:
        return PtpReply::withCode(Ptp::OK);
    case Ptp::DeleteObject:
    case Ptp::EosDeleteObject:
        return PtpReply::withCode(m_objects.remove(handle) ? Ptp::OK : Ptp::InvalidObjectHandle);
    case Ptp::EosTransferComplete:
        return PtpReply::withCode(m_objects.complete(handle) ? Ptp::OK : Ptp::InvalidObjectHandle);
    default:
        return std::nullopt;
    }
}

PtpReply EosStorageOperations::storageInfo(uint32_t storageId) const
{
    if (storageId != StorageId)
        return PtpReply::withCode(Ptp::InvalidStorageId);
    // The card is as large as the room the body has for pictures.
    const uint64_t capacity = m_objects.capacity();
    const uint64_t used = m_objects.bytesHeld();
    PtpDataWriter data;
    data.u16(0x0004).u16(0x0002).u16(0x0000); // removable RAM, hierarchical, read-write
    // Free space is clamped at zero: a capacity of 100 with 120 held gives 0 rather than a wrapped
    // value.
    data.u64(capacity).u64(capacity - std::min(used, capacity)).u32(m_objects.availableShots());
    data.string("SD").string("EOS_DIGITAL");
    return PtpReply::withData(data.take());
}

PtpReply EosStorageOperations::objectHandles(const PtpRequest &request) const
{
    const uint32_t storageId = request.param(0);
    if (storageId != StorageId && storageId != AllStorages)
        return PtpReply::withCode(Ptp::InvalidStorageId);
    const uint32_t format = request.param(1);
    const uint32_t parent = request.param(2);
    std::vector<uint32_t> handles;
    // Every picture lies in the root; a folder handle has no children.
    if (parent == 0 || parent == AllStorages) {
        for (uint32_t handle : m_objects.handles()) {
            const auto object = m_objects.find(handle);
            // Format 0 matches any format.
            if (object && (format == 0 || format == object->format))
                handles.push_back(handle);
        }
    }
    return PtpReply::withData(PtpDataWriter().u32Array(handles).take());
}

PtpReply EosStorageOperations::objectInfo(uint32_t handle) const
{
    const auto object = m_objects.find(handle);
    if (!object)
        return PtpReply::withCode(Ptp::InvalidObjectHandle);
    PtpDataWriter data;
    // Fields follow the PTP ObjectInfo order; the capture date, modification date and keywords go
    // out as empty strings.
    data.u32(StorageId).u16(object->format).u16(0).u32(uint32_t(object->bytes.size()));
    data.u16(0).u32(0).u32(0).u32(0); // no thumbnail
    data.u32(0).u32(0).u32(0);        // picture size and depth not told
    data.u32(0).u16(0).u32(0).u32(0); // root, no association, no sequence
    data.string(object->name).string("").string("").string("");
    return PtpReply::withData(data.take());
}

PtpReply EosStorageOperations::objectBytes(uint32_t handle, uint64_t offset, uint64_t maximum) const
{
    const auto object = m_objects.find(handle);
    if (!object)
        return PtpReply::withCode(Ptp::InvalidObjectHandle);
    const uint64_t size = object->bytes.size();
    if (offset > size)
        return PtpReply::withCode(Ptp::InvalidParameter);
    // An offset equal to the size gives an empty data phase; GetObject passes UINT64_MAX so the
    // min yields the whole remainder.
    const uint64_t count = std::min(maximum, size - offset);
    PtpReply reply = PtpReply::withOwnedData(object, object->bytes.data() + offset, size_t(count));
    // Parameter 0 of the response tells how many bytes were sent.
    reply.params = {uint32_t(count)};
    return reply;
}
