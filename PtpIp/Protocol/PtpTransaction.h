#pragma once

#include "PtpCodes.h"

#include <cstddef>
#include <cstdint>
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

    static PtpReply withCode(uint16_t code) { return PtpReply{code, {}, false, {}}; }
    static PtpReply withData(std::vector<uint8_t> data) { return PtpReply{Ptp::OK, {}, true, std::move(data)}; }
};
