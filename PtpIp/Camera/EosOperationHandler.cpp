/*
 * Answers device info and opens or closes the session itself. Every other request needs an open
 * session and goes first to the storage operations, then to the camera operations, and falls back
 * to OperationNotSupported.
 */
#include "EosOperationHandler.h"

#include "EosCameraBridge.h"
#include "Protocol/PtpDataWriter.h"

EosOperationHandler::EosOperationHandler(EosCameraBridge &camera)
    : m_camera(camera), m_storage(camera.objects()), m_operations(camera)
{
}

PtpReply EosOperationHandler::handle(const PtpRequest &request)
{
    switch (request.code) {
    case Ptp::GetDeviceInfo:
        return deviceInfo();
    case Ptp::OpenSession:
        if (m_sessionOpen)
            return PtpReply::withCode(Ptp::SessionAlreadyOpen);
        // PTP reserves session ID 0, so it is refused.
        if (request.param(0) == 0)
            return PtpReply::withCode(Ptp::InvalidParameter);
        m_sessionOpen = true;
        // The first event poll of the new session then reports the whole state, not just changes.
        m_operations.reportEverythingNext();
        return PtpReply::withCode(Ptp::OK);
    case Ptp::CloseSession:
        if (!m_sessionOpen)
            return PtpReply::withCode(Ptp::SessionNotOpen);
        m_sessionOpen = false;
        return PtpReply::withCode(Ptp::OK);
    default:
        break;
    }
    if (!m_sessionOpen)
        return PtpReply::withCode(Ptp::SessionNotOpen);
    // A code that both handlers claim goes to storage, because it is asked first.
    if (auto reply = m_storage.handle(request))
        return *reply;
    if (auto reply = m_operations.handle(request))
        return *reply;
    return PtpReply::withCode(Ptp::OperationNotSupported);
}

PtpReply EosOperationHandler::deviceInfo() const
{
    std::vector<uint16_t> operations = {Ptp::GetDeviceInfo, Ptp::OpenSession, Ptp::CloseSession};
    for (const auto *list : {&EosStorageOperations::operations(), &EosCameraOperations::operations()})
        operations.insert(operations.end(), list->begin(), list->end());
    // The kinds of record the event poll reports.
    const std::vector<uint16_t> events = {Ptp::EosRequestObjectTransfer & 0xFFFF, Ptp::EosPropValueChanged & 0xFFFF,
                                          Ptp::EosAvailListChanged & 0xFFFF, Ptp::EosBulbExposureTime & 0xFFFF};
    const std::vector<uint16_t> formats = {Ptp::FormatExifJpeg, Ptp::FormatCanonCr2};
    PtpDataWriter data;
    // In PTP DeviceInfo order: standard version, vendor extension ID and version, description,
    // then functional mode.
    data.u16(100).u32(Ptp::VendorCanon).u16(100).string("").u16(0);
    // EOS bodies list none of their own properties here: they come with the event poll.
    data.u16Array(operations).u16Array(events).u16Array({});
    // One list serves both the capture formats and the image formats.
    data.u16Array(formats).u16Array(formats);
    data.string("Canon Inc.").string(m_camera.productName()).string("3-1.0.0").string("KORVELLE0000001");
    return PtpReply::withData(data.take());
}
