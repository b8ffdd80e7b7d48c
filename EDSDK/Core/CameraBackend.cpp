/*
 * Defaults for backends: an empty destructor and an enterLibraryCall that scripts no fault.
 */
#include "CameraBackend.h"

CameraBackend::~CameraBackend() = default;

EdsError CameraBackend::enterLibraryCall(const QString &, const QStringList &)
{
    return EDS_ERR_OK;
}
