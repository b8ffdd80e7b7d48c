/*
 * Serves Canon EOS vendor PTP operations by translating each into calls on EosCameraBridge and
 * answering with a response code or data. GetEvent is the centre: each poll merges the bridge's
 * changes with requested properties, reads values and allowed lists, and builds one event block
 * with pictures, available shots and busy status. Shooting operations go through shoot() and
 * shotBegun(). These count the pictures expected so events() can hold a shot's files back until
 * all arrive, then report busy 1 and later 0. Operations not handled return nullopt.
 */
#include "EosCameraOperations.h"

#include "EosCameraBridge.h"
#include "EosEventBuilder.h"
#include "EosImageFormat.h"
#include "EosPropertyMap.h"
#include "EosStorageOperations.h"
#include "PtpResponseCode.h"
#include "Protocol/PtpDataWriter.h"
#include "TimeSource.h"

#include <algorithm>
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
    // Accepted without any call to the body.
    case Ptp::EosInitiateViewfinder:
    case Ptp::EosTerminateViewfinder:
        return PtpReply::withCode(Ptp::OK);
    case Ptp::EosGetEvent:
        return events();
    case Ptp::EosSetDevicePropValueEx:
        return setProperty(request.data);
    case Ptp::EosRequestDevicePropValue:
        // Remembered until the next GetEvent, which reports this property's value and then clears
        // the set.
        m_requested.insert(request.param(0));
        return PtpReply::withCode(Ptp::OK);
    case Ptp::EosRemoteRelease: {
        PtpReply reply = shoot(kEdsCameraCommand_TakePicture, 0);
        if (reply.code == Ptp::OK)
            shotBegun();
        // The parameter 0 is appended whatever response code the command gave.
        reply.params = {0}; // released
        return reply;
    }
    case Ptp::EosRemoteReleaseOn:
        // A second parameter of zero asks for autofocus.
        return press(request.param(0), request.param(1) == 0);
    case Ptp::EosRemoteReleaseOff:
    case Ptp::EosAfCancel:
        return release();
    case Ptp::EosBulbStart: {
        PtpReply reply = shoot(kEdsCameraCommand_BulbStart, 0);
        if (reply.code == Ptp::OK)
            shotBegun();
        return reply;
    }
    case Ptp::EosBulbEnd:
        return command(kEdsCameraCommand_BulbEnd, 0);
    case Ptp::EosKeepDeviceOn:
        return command(kEdsCameraCommand_ExtendShutDownTimer, 0);
    case Ptp::EosSetUILock:
        return PtpReply::withCode(ptpResponseFor(m_camera.sendStatusCommand(kEdsCameraStatusCommand_UILock)));
    case Ptp::EosResetUILock:
        return PtpReply::withCode(ptpResponseFor(m_camera.sendStatusCommand(kEdsCameraStatusCommand_UIUnLock)));
    case Ptp::EosPCHDDCapacity: {
        // The three parameters fill the capacity's fields in order.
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
    // A full report happens once, on the poll after m_reportEverything was set.
    const bool everything = std::exchange(m_reportEverything, false);
    for (const auto &entry : EosPropertyMap::entries()) {
        if (everything || m_requested.count(entry.ptpCode))
            changes.values.insert(entry.propertyId);
        if (everything)
            changes.lists.insert(entry.propertyId);
    }
    m_requested.clear();
    if (everything) {
        // Image quality is reported as a record by reportImageFormat, so it is added here for the
        // full report.
        changes.values.insert(kEdsPropID_ImageQuality);
        changes.lists.insert(kEdsPropID_ImageQuality);
    }

    EosEventBuilder builder;
    // Set by shotBegun. m_toldBusy remembers the busy report so that a status of 0 follows once
    // the shot's pictures are out.
    if (std::exchange(m_tellBusy, false)) {
        builder.cameraStatus(1);
        m_toldBusy = true;
    }
    for (const auto &entry : EosPropertyMap::entries()) {
        EdsInt32 value = 0;
        if (changes.values.count(entry.propertyId) && m_camera.readValue(entry.propertyId, &value) == EDS_ERR_OK)
            builder.propertyValue(entry.ptpCode, EosPropertyMap::toPtpValue(entry.propertyId, value));
    }
    // Counted after the pictures are taken: a poll that announces a picture tells its effect.
    const std::vector<std::shared_ptr<const EosObject>> objects = pictures(everything, changes.bulbSeconds.has_value());
    const uint32_t shots = m_camera.objects().availableShots();
    // Sent only on change or in a full report. Example: 120 last reported, 119 now, so 119 is
    // sent.
    if (everything || shots != m_reportedShots)
        builder.propertyValue(Ptp::EosAvailableShots, shots);
    m_reportedShots = shots;
    for (const auto &entry : EosPropertyMap::entries()) {
        if (!changes.lists.count(entry.propertyId))
            continue;
        std::vector<uint32_t> values;
        for (EdsInt32 value : m_camera.allowedValues(entry.propertyId))
            values.push_back(EosPropertyMap::toPtpValue(entry.propertyId, value));
        // The body's own list is replaced: card-only is emulated by writing both, so all three
        // destinations are offered.
        if (entry.propertyId == kEdsPropID_SaveTo)
            values = CaptureDestinations;
        // A first report leaves out the lists the body does not offer.
        if (!values.empty() || !everything)
            builder.allowedValues(entry.ptpCode, values);
    }
    reportImageFormat(builder, changes.values.count(kEdsPropID_ImageQuality), changes.lists.count(kEdsPropID_ImageQuality));
    if (changes.bulbSeconds)
        builder.bulbExposureTime(*changes.bulbSeconds);
    if (std::exchange(m_focused, false))
        builder.focusAchieved();
    for (const auto &object : objects) {
        // Card-only pictures appear as objects added to the card storage; the rest as transfer
        // requests.
        if (object->onCard)
            builder.objectAdded(*object, EosStorageOperations::StorageId);
        else
            builder.requestTransfer(*object);
    }
    // Done with the shot: initiators wait for this before they shoot again.
    if (m_toldBusy && m_picturesToCome == 0) {
        builder.cameraStatus(0);
        m_toldBusy = false;
    }
    return PtpReply::withData(builder.finish());
}

std::vector<std::shared_ptr<const EosObject>> EosCameraOperations::pictures(bool everything, bool bulbRunning)
{
    // A full report hands over everything in the store at once, without holding back.
    if (everything)
        return m_camera.objects().takeAll();
    const auto announced = m_camera.objects().takeAnnounced();
    m_heldBack.insert(m_heldBack.end(), announced.begin(), announced.end());
    // Failed pictures count as arrivals, so a failure does not keep the shot waiting.
    const size_t arrived = announced.size() + m_camera.objects().takeFailures();
    const auto now = std::chrono::steady_clock::now();
    if (arrived > 0 || bulbRunning)
        m_lastProgress = now;
    // std::min keeps the unsigned count from wrapping when more arrive than expected.
    m_picturesToCome -= std::min(m_picturesToCome, arrived);
    // With no arrival and no running bulb for PicturesLostSeconds, the count is dropped. The held
    // pictures and the idle status then come out.
    if (now - m_lastProgress > TimeSource::realDuration(PicturesLostSeconds))
        m_picturesToCome = 0;
    // The pictures of a shot come out together, with the end of the shot after them: an
    // initiator that returns with the first one has the others waiting in the same poll.
    if (m_picturesToCome > 0)
        return {};
    // Example: two files expected. A poll with one arrival leaves 1 and returns nothing. The next
    // poll with the second returns both.
    return std::exchange(m_heldBack, {});
}

void EosCameraOperations::reportImageFormat(EosEventBuilder &builder, bool value, bool list)
{
    EdsInt32 quality = 0;
    // The value record is sent only if readable; the list is sent even when empty.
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
    // Skips the length field.
    reader.u32();
    const uint32_t code = reader.u32();
    const uint32_t value = reader.u32();
    if (reader.isShort())
        return PtpReply::withCode(Ptp::InvalidParameter);
    if (code == EosImageFormat::PtpCode) {
        // The record starts after the length and code (8 bytes); the 32-bit value read above is
        // not used for it.
        const auto quality = EosImageFormat::quality(data.data() + 8, data.size() - 8);
        // A record or value the maps cannot convert answers InvalidDevicePropValue without
        // touching the body.
        return quality ? write(kEdsPropID_ImageQuality, *quality) : PtpReply::withCode(Ptp::InvalidDevicePropValue);
    }
    const auto property = EosPropertyMap::propertyIdFor(uint16_t(code));
    if (!property)
        return PtpReply::withCode(Ptp::DevicePropNotSupported);
    const auto edsValue = EosPropertyMap::fromPtpValue(*property, value);
    return edsValue ? write(*property, *edsValue) : PtpReply::withCode(Ptp::InvalidDevicePropValue);
}

PtpReply EosCameraOperations::press(uint32_t stage, bool autofocus)
{
    // Stage 1 is the half press, 2 and 3 the full press.
    const bool half = stage == 1;
    const EdsInt32 button = half ? (autofocus ? kEdsCameraCommand_ShutterButton_Halfway
                                              : kEdsCameraCommand_ShutterButton_Halfway_NonAF)
                                 : (autofocus ? kEdsCameraCommand_ShutterButton_Completely
                                              : kEdsCameraCommand_ShutterButton_Completely_NonAF);
    // Only the full press goes through shoot(), which refuses when no shots are available.
    PtpReply reply = half ? command(kEdsCameraCommand_PressShutterButton, button)
                          : shoot(kEdsCameraCommand_PressShutterButton, button);
    if (reply.code != Ptp::OK)
        return reply;
    if (!half)
        shotBegun();
    m_pressed = true;
    // The body tells when the half press has focused; initiators wait for it before they press on.
    m_focused = m_focused || half;
    return reply;
}

void EosCameraOperations::shotBegun()
{
    EdsInt32 quality = 0;
    // Pictures are expected only when the body hands them over. The count follows the quality's
    // file count, or 1 if the quality cannot be read.
    if (m_camera.handsPicturesOver())
        m_picturesToCome += m_camera.readValue(kEdsPropID_ImageQuality, &quality) == EDS_ERR_OK
                                ? size_t(EosImageFormat::fileCount(quality))
                                : 1;
    // Restarts the loss timer, so the wait for pictures is measured from the shot.
    m_lastProgress = std::chrono::steady_clock::now();
    m_tellBusy = true;
}

PtpReply EosCameraOperations::shoot(uint32_t command, int32_t parameter)
{
    // No room left answers DeviceBusy without contacting the body.
    if (m_camera.objects().availableShots() == 0)
        return PtpReply::withCode(Ptp::DeviceBusy);
    return this->command(command, parameter);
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
    // Created on the first request; the lambda captures the bridge by reference.
    if (!m_frames)
        m_frames = std::make_unique<LiveViewFrameFetcher>(
            [&camera = m_camera](std::vector<uint8_t> *jpeg) { return camera.downloadLiveViewFrame(jpeg); },
            FrameAnswerTime);
    std::vector<uint8_t> jpeg;
    if (const EdsError error = m_frames->next(&jpeg))
        return PtpReply::withCode(ptpResponseFor(error));
    // One record: length, type 1 (JPEG), the frame.
    PtpDataWriter data;
    // The length counts its own and the type field. Example: a 1000-byte JPEG gives 1008.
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
