#pragma once

#include "Protocol/PtpTransaction.h"

#include <optional>

class EosObjectStore;

// The body's one card as PTP storage: storage ids and information, object handles and
// information, whole and partial reads, deletion and Canon's transfer completion. The
// pictures on it are those waiting for the computer.
class EosStorageOperations
{
public:
    explicit EosStorageOperations(EosObjectStore &objects) : m_objects(objects) {}

    // The reply, or nullopt when `request` is not a storage operation.
    std::optional<PtpReply> handle(const PtpRequest &request);
    static const std::vector<uint16_t> &operations();

    static constexpr uint32_t StorageId = 0x00010001;

private:
    PtpReply storageInfo(uint32_t storageId) const;
    PtpReply objectHandles(const PtpRequest &request) const;
    PtpReply objectInfo(uint32_t handle) const;
    PtpReply objectBytes(uint32_t handle, uint64_t offset, uint64_t maximum) const;

    EosObjectStore &m_objects;
};
