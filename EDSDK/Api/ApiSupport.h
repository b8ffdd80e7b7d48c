#pragma once

#include "EDSDK.h"

#include <QString>
#include <QStringList>
#include <memory>

class CameraDevice;

// Shared steps of the library's calls.
namespace ApiSupport {

// The camera behind a camera reference; on failure *error says why (an unknown or released
// reference: EDS_ERR_INVALID_HANDLE; a camera that is gone: EDS_ERR_COMM_DISCONNECTED).
std::shared_ptr<CameraDevice> camera(EdsBaseRef ref, EdsError *error);

// Logs a call of a camera and answers what the tests scripted for it (EDS_ERR_OK: run it).
EdsError enter(CameraDevice &camera, const QString &function, const QStringList &arguments = {});
// The same for calls that concern no camera.
EdsError enterLibrary(const QString &function, const QStringList &arguments = {});

inline QString hex(EdsUInt32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

inline QString dec(qint64 value)
{
    return QString::number(value);
}

} // namespace ApiSupport
