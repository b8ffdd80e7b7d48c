#pragma once

#include "EosCameraOperations.h"
#include "EosStorageOperations.h"
#include "Protocol/PtpTransaction.h"

class EosCameraBridge;

// Answers the operations of one PTP session as an EOS body does: device information and the
// session itself here, storage and camera operations in their own classes. Operations other
// than GetDeviceInfo and OpenSession need an open session.
class EosOperationHandler
{
public:
    explicit EosOperationHandler(EosCameraBridge &camera);
    PtpReply handle(const PtpRequest &request);

private:
    PtpReply deviceInfo() const;

    EosCameraBridge &m_camera;
    EosStorageOperations m_storage;
    EosCameraOperations m_operations;
    bool m_sessionOpen = false;
};
