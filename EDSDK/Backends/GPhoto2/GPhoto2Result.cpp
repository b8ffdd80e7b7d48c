/*
 * Maps libgphoto2 result codes to the camera library's error codes and singles out
 * connection-level failures as a disconnection.
 */
#include "GPhoto2Result.h"

#include <gphoto2/gphoto2-result.h>

EdsError GPhoto2Result::toEdsError(int result)
{
    // Any non-negative result counts as success, not only GP_OK itself.
    if (result >= GP_OK)
        return EDS_ERR_OK;
    // This is checked before the switch, so every I/O, USB and timeout failure reports a lost
    // connection instead of a more specific error.
    if (meansDisconnected(result))
        return EDS_ERR_COMM_DISCONNECTED;
    switch (result) {
    case GP_ERROR_CAMERA_BUSY: return EDS_ERR_DEVICE_BUSY;
    case GP_ERROR_BAD_PARAMETERS: return EDS_ERR_DEVICE_INVALID_PARAMETER;
    case GP_ERROR_NOT_SUPPORTED: return EDS_ERR_NOT_SUPPORTED;
    case GP_ERROR_FILE_NOT_FOUND:
    case GP_ERROR_DIRECTORY_NOT_FOUND: return EDS_ERR_FILE_NOT_FOUND;
    case GP_ERROR_CORRUPTED_DATA: return EDS_ERR_FILE_READ_ERROR;
    case GP_ERROR_NO_SPACE: return EDS_ERR_FILE_DISK_FULL_ERROR;
    case GP_ERROR_NO_MEMORY: return EDS_ERR_MEM_ALLOC_FAILED;
    case GP_ERROR_CANCEL: return EDS_ERR_OPERATION_CANCELLED;
    case GP_ERROR_MODEL_NOT_FOUND: return EDS_ERR_DEVICE_NOT_FOUND;
    // Negative results with no closer match become an internal error.
    default: return EDS_ERR_INTERNAL_ERROR;
    }
}

bool GPhoto2Result::meansDisconnected(int result)
{
    switch (result) {
    case GP_ERROR_IO:
    case GP_ERROR_TIMEOUT:
    case GP_ERROR_IO_INIT:
    case GP_ERROR_IO_READ:
    case GP_ERROR_IO_WRITE:
    case GP_ERROR_IO_UPDATE:
    case GP_ERROR_IO_USB_CLEAR_HALT:
    case GP_ERROR_IO_USB_FIND:
    case GP_ERROR_IO_USB_CLAIM:
    case GP_ERROR_IO_LOCK:
        return true;
    default:
        return false;
    }
}
