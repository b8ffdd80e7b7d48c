#pragma once

#include "EDSDK.h"

#include <cstdint>

// The PTP response for a camera library result: busy stays busy (the initiator retries),
// a refused value is an invalid value, a frame not ready is Canon's "not ready".
uint16_t ptpResponseFor(EdsError error);
