/*
 * Maps a camera library error onto one PTP response code.
 */
#include "PtpResponseCode.h"

#include "Protocol/PtpCodes.h"

uint16_t ptpResponseFor(EdsError error)
{
    // Only the bits EDS_ERRORID_MASK keeps are compared; any id not listed answers GeneralError.
    switch (error & EDS_ERRORID_MASK) {
    case EDS_ERR_OK:
        return Ptp::OK;
    case EDS_ERR_DEVICE_BUSY:
        return Ptp::DeviceBusy;
    case EDS_ERR_INVALID_PARAMETER:
    case EDS_ERR_DEVICE_INVALID_PARAMETER:
        return Ptp::InvalidDevicePropValue;
    case EDS_ERR_NOT_SUPPORTED:
        return Ptp::AccessDenied;
    case EDS_ERR_OBJECT_NOTREADY:
        return Ptp::CanonNotReady;
    case EDS_ERR_SESSION_NOT_OPEN:
        return Ptp::SessionNotOpen;
    default:
        return Ptp::GeneralError;
    }
}
