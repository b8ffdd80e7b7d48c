#pragma once

#include "PtpCodes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One operation as the initiator sent it: code, transaction id, parameters and, for operations
// that send data, the data set.
struct PtpRequest
{
    uint16_t code = 0;
    uint32_t transactionId = 0;
    std::vector<uint32_t> params;
    std::vector<uint8_t> data;

    uint32_t param(size_t index) const { return index < params.size() ? params[index] : 0; }
};

// The responder's answer: a response code with parameters and, when `hasData`, a data set
// sent before the response (possibly empty).
struct PtpReply
{
    uint16_t code = Ptp::OK;
    std::vector<uint32_t> params;
    bool hasData = false;
    std::vector<uint8_t> data;
    // Instead of `data`: bytes that `owner` keeps alive (a picture's), sent without a copy.
    std::shared_ptr<const void> owner;
    const uint8_t *ownedBytes = nullptr;
    size_t ownedSize = 0;

    const uint8_t *dataBytes() const { return owner ? ownedBytes : data.data(); }
    size_t dataSize() const { return owner ? ownedSize : data.size(); }

    static PtpReply withCode(uint16_t code, std::vector<uint32_t> params = {})
    {
        PtpReply reply;
        reply.code = code;
        reply.params = std::move(params);
        return reply;
    }
    static PtpReply withData(std::vector<uint8_t> data)
    {
        PtpReply reply;
        reply.hasData = true;
        reply.data = std::move(data);
        return reply;
    }
    static PtpReply withOwnedData(std::shared_ptr<const void> owner, const uint8_t *bytes, size_t size)
    {
        PtpReply reply;
        reply.hasData = true;
        reply.owner = std::move(owner);
        reply.ownedBytes = bytes;
        reply.ownedSize = size;
        return reply;
    }
};
