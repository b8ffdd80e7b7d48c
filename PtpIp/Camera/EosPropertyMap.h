#pragma once

#include "EDSDK.h"

#include <cstdint>
#include <optional>
#include <vector>

// Canon's PTP property codes beside the camera library's property ids. The values are Canon's
// own codes in both (ISO 0x48, f/5.6 0x30, 1/80 s 0x6B ...) except the save target, which PTP
// names as a capture destination.
namespace EosPropertyMap {

struct Entry
{
    uint16_t ptpCode;
    EdsPropertyID propertyId;
};

const std::vector<Entry> &entries();
std::optional<EdsPropertyID> propertyIdFor(uint16_t ptpCode);
std::optional<uint16_t> ptpCodeFor(EdsPropertyID propertyId);

// A value as the camera library holds it, in PTP's terms, and back. A value PTP cannot name
// answers nullopt.
uint32_t toPtpValue(EdsPropertyID propertyId, EdsInt32 value);
std::optional<EdsInt32> fromPtpValue(EdsPropertyID propertyId, uint32_t value);

} // namespace EosPropertyMap
