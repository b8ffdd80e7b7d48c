#include "EosCameraOperations.h"

#include "EosCameraBridge.h"
#include "EosEventBuilder.h"
#include "EosImageFormat.h"
#include "EosPropertyMap.h"
#include "EosStorageOperations.h"
#include "PtpResponseCode.h"
#include "Protocol/PtpDataWriter.h"

#include <utility>

namespace {
// Capture destinations offered: the card, the computer, both.
const std::vector<uint32_t> CaptureDestinations = {Ptp::EosDestinationCard, Ptp::EosDestinationComputer,
                                                   Ptp::EosDestinationBoth};
} // namespace

const std::vector<uint16_t> &EosCameraOperations::operations()
{
    static const std::vector<uint16_t> codes = {
        Ptp::EosRemoteRelease, Ptp::EosSetDevicePropValueEx, Ptp::EosSetRemoteMode, Ptp::EosSetEventMode,
        Ptp::EosGetEvent, Ptp::EosPCHDDCapacity, Ptp::EosSetUILock, Ptp::EosResetUILock, Ptp::EosKeepDeviceOn,
        Ptp::EosBulbStart, Ptp::EosBulbEnd, Ptp::EosRequestDevicePropValue, Ptp::EosRemoteReleaseOn,
        Ptp::EosRemoteReleaseOff, Ptp::EosInitiateViewfinder, Ptp::EosTerminateViewfinder,
        Ptp::EosGetViewFinderData, Ptp::EosDriveLens, Ptp::EosDepthOfFieldPreview, Ptp::EosZoom,
        Ptp::EosZoomPosition, Ptp::EosAfCancel,
    };
    return codes;
}

std::optional<PtpReply> EosCameraOperations::handle(const PtpRequest &request)
{
    switch (request.code) {
    case Ptp::EosSetRemoteMode:
    case Ptp::EosSetEventMode:
    case Ptp::EosInitiateViewfinder:
    case Ptp::EosTerminateViewfinder:
        return PtpReply::withCode(Ptp::OK);
    case Ptp::EosGetEvent:
        return events();
    case Ptp::EosSetDevicePropValueEx:
        return setProperty(request.data);
    case Ptp::EosRequestDevicePropValue:
        m_requested.insert(request.param(0));
        return PtpReply::withCode(Ptp::OK);
    case Ptp::EosRemoteRelease: {
        PtpReply reply = command(kEdsCameraCommand_TakePicture, 0);
        reply.params = {0}; // released
        return reply;
    }
    case Ptp::EosRemoteReleaseOn:
        return press(request.param(0));
    case Ptp::EosRemoteReleaseOff:
    case Ptp::EosAfCancel:
        return release();
    case Ptp::EosBulbStart:
        return command(kEdsCameraCommand_BulbStart, 0);
    case Ptp::EosBulbEnd:
        return command(kEdsCameraCommand_BulbEnd, 0);
    case Ptp::EosKeepDeviceOn:
        return command(kEdsCameraCommand_ExtendShutDownTimer, 0);
    case Ptp::EosSetUILock:
        return PtpReply::withCode(ptpResponseFor(m_camera.sendStatusCommand(kEdsCameraStatusCommand_UILock)));
    case Ptp::EosResetUILock:
        return PtpReply::withCode(ptpResponseFor(m_camera.sendStatusCommand(kEdsCameraStatusCommand_UIUnLock)));
    case Ptp::EosPCHDDCapacity: {
        const EdsCapacity capacity{EdsInt32(request.param(0)), EdsInt32(request.param(1)), EdsBool(request.param(2))};
        return PtpReply::withCode(ptpResponseFor(m_camera.setCapacity(capacity)));
    }
    case Ptp::EosGetViewFinderData:
        return liveViewFrame();
    case Ptp::EosDriveLens:
        return command(kEdsCameraCommand_DriveLensEvf, int32_t(request.param(0)));
    case Ptp::EosDepthOfFieldPreview:
        return write(kEdsPropID_Evf_DepthOfFieldPreview, request.param(0) ? 1 : 0);
    case Ptp::EosZoom:
        return write(kEdsPropID_Evf_Zoom, int32_t(request.param(0)));
    case Ptp::EosZoomPosition: {
        const EdsPoint point{EdsInt32(request.param(0)), EdsInt32(request.param(1))};
        return PtpReply::withCode(ptpResponseFor(m_camera.writePoint(kEdsPropID_Evf_ZoomPosition, point)));
    }
    default:
        return std::nullopt;
    }
}

PtpReply EosCameraOperations::events()
{
    EosCameraBridge::Changes changes = m_camera.takeChanges();
    const bool everything = std::exchange(m_reportEverything, false);
    for (const auto &entry : EosPropertyMap::entries()) {
        if (everything || m_requested.count(entry.ptpCode))
            changes.values.insert(entry.propertyId);
        if (everything)
            changes.lists.insert(entry.propertyId);
    }
    m_requested.clear();
    if (everything) {
        changes.values.insert(kEdsPropID_ImageQuality);
        changes.lists.insert(kEdsPropID_ImageQuality);
    }

    EosEventBuilder builder;
    for (const auto &entry : EosPropertyMap::entries()) {
        EdsInt32 value = 0;
        if (changes.values.count(entry.propertyId) && m_camera.readValue(entry.propertyId, &value) == EDS_ERR_OK)
            builder.propertyValue(entry.ptpCode, EosPropertyMap::toPtpValue(entry.propertyId, value));
    }
    if (everything)
        builder.propertyValue(Ptp::EosAvailableShots, AvailableShots);
    for (const auto &entry : EosPropertyMap::entries()) {
        if (!changes.lists.count(entry.propertyId))
            continue;
        std::vector<uint32_t> values;
        for (EdsInt32 value : m_camera.allowedValues(entry.propertyId))
            values.push_back(EosPropertyMap::toPtpValue(entry.propertyId, value));
        if (entry.propertyId == kEdsPropID_SaveTo)
            values = CaptureDestinations;
        // A first report leaves out the lists the body does not offer.
        if (!values.empty() || !everything)
            builder.allowedValues(entry.ptpCode, values);
    }
    reportImageFormat(builder, changes.values.count(kEdsPropID_ImageQuality), changes.lists.count(kEdsPropID_ImageQuality));
    if (changes.bulbSeconds)
        builder.bulbExposureTime(*changes.bulbSeconds);
    const auto objects = everything ? m_camera.objects().takeAll() : m_camera.objects().takeAnnounced();
    for (const auto &object : objects) {
        if (object->onCard)
            builder.objectAdded(*object, EosStorageOperations::StorageId);
        else
            builder.requestTransfer(*object);
    }
    return PtpReply::withData(builder.finish());
}

void EosCameraOperations::reportImageFormat(EosEventBuilder &builder, bool value, bool list)
{
    EdsInt32 quality = 0;
    if (value && m_camera.readValue(kEdsPropID_ImageQuality, &quality) == EDS_ERR_OK)
        builder.propertyRecord(EosImageFormat::PtpCode, EosImageFormat::record(quality));
    if (!list)
        return;
    std::vector<std::vector<uint8_t>> records;
    for (EdsInt32 allowed : m_camera.allowedValues(kEdsPropID_ImageQuality))
        records.push_back(EosImageFormat::record(allowed));
    builder.allowedRecords(EosImageFormat::PtpCode, records);
}

PtpReply EosCameraOperations::setProperty(const std::vector<uint8_t> &data)
{
    // Length, property code, then the value: 32 bits (smaller values padded) or, for the image
    // format, its record.
    PtpDataReader reader(data.data(), data.size());
    reader.u32();
    const uint32_t code = reader.u32();
    const uint32_t value = reader.u32();
    if (reader.isShort())
        return PtpReply::withCode(Ptp::InvalidParameter);
    if (code == EosImageFormat::PtpCode) {
        const auto quality = EosImageFormat::quality(data.data() + 8, data.size() - 8);
        return quality ? write(kEdsPropID_ImageQuality, *quality) : PtpReply::withCode(Ptp::InvalidDevicePropValue);
    }
    const auto property = EosPropertyMap::propertyIdFor(uint16_t(code));
    if (!property)
        return PtpReply::withCode(Ptp::DevicePropNotSupported);
    const auto edsValue = EosPropertyMap::fromPtpValue(*property, value);
    return edsValue ? write(*property, *edsValue) : PtpReply::withCode(Ptp::InvalidDevicePropValue);
}

PtpReply EosCameraOperations::press(uint32_t stage)
{
    // Stage 1 is the half press, 2 and 3 the full press.
    const EdsInt32 button = stage == 1 ? kEdsCameraCommand_ShutterButton_Halfway
                                       : kEdsCameraCommand_ShutterButton_Completely;
    PtpReply reply = command(kEdsCameraCommand_PressShutterButton, button);
    if (reply.code == Ptp::OK)
        m_pressed = true;
    return reply;
}

PtpReply EosCameraOperations::release()
{
    // The initiator lets go of the full press, then of the half press: one release for both.
    if (!m_pressed)
        return PtpReply::withCode(Ptp::OK);
    PtpReply reply = command(kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_OFF);
    if (reply.code == Ptp::OK)
        m_pressed = false;
    return reply;
}

PtpReply EosCameraOperations::liveViewFrame()
{
    std::vector<uint8_t> jpeg;
    if (const EdsError error = m_camera.downloadLiveViewFrame(&jpeg))
        return PtpReply::withCode(ptpResponseFor(error));
    // One record: length, type 1 (JPEG), the frame.
    PtpDataWriter data;
    data.u32(uint32_t(8 + jpeg.size())).u32(1).bytes(jpeg.data(), jpeg.size());
    return PtpReply::withData(data.take());
}

PtpReply EosCameraOperations::command(uint32_t command, int32_t parameter)
{
    return PtpReply::withCode(ptpResponseFor(m_camera.sendCommand(command, parameter)));
}

PtpReply EosCameraOperations::write(uint32_t property, int32_t value)
{
    return PtpReply::withCode(ptpResponseFor(m_camera.writeValue(property, value)));
}
