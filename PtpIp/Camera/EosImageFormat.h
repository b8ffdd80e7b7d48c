#pragma once

#include "EDSDK.h"

#include <cstdint>
#include <optional>
#include <vector>

// The image quality as Canon's PTP ImageFormat record: a count of files per shot (1 or 2),
// then per file 16 bytes: 0x10, type (1 JPEG, 6 RAW), size (0 large, 1 medium, 2 small ...),
// compression (2 normal, 3 fine, 4 lossless). The camera library packs the same fields into
// one code: main size bits 24-31, type 20-23, compression 16-19; the second file in bits 8-15,
// 4-7 and 0-3, type 0 when there is none (0x0013FF0F large fine JPEG, 0x00640013 RAW + JPEG).
namespace EosImageFormat {

constexpr uint16_t PtpCode = 0xD120;

std::vector<uint8_t> record(EdsInt32 quality);
// The files a shot at `quality` makes (1, or 2 for RAW + JPEG).
int fileCount(EdsInt32 quality);
// The quality a record names; nullopt for a malformed record.
std::optional<EdsInt32> quality(const uint8_t *record, size_t size);

} // namespace EosImageFormat
