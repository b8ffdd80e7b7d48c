/*
 * Holds the numbers both ends of the PTP/IP link must agree on, grouped by where they appear: the
 * packet header's type field, operation codes, response codes, object formats, event codes and
 * device-property codes. The channel and the command session use the packet types and responses.
 * The storage operations use the operation, response and format codes. EosPropertyMap pairs the
 * property and destination codes with the camera library's own.
 */
#pragma once

#include <cstdint>

// The PTP and PTP/IP codes the responder speaks: packet types, operations (standard and
// Canon EOS), responses, data types and the Canon EOS device-property and event codes.
namespace Ptp {

// Written as the second 32-bit word of every packet header. readRequest answers Ping with Pong and
// accepts only OperationRequest, StartData, Data and EndData during a transaction.
enum PacketType : uint32_t {
    InitCommandRequest = 1,
    InitCommandAck = 2,
    InitEventRequest = 3,
    InitEventAck = 4,
    InitFail = 5,
    OperationRequest = 6,
    OperationResponse = 7,
    EventPacket = 8,
    StartData = 9,
    Data = 10,
    CancelTransaction = 11,
    EndData = 12,
    Ping = 13,
    Pong = 14,
};

// Standard operations sit in the 0x1000 range and Canon's EOS ones in the 0x9100 range;
// EosStorageOperations::operations lists the storage codes it answers.
enum Operation : uint16_t {
    GetDeviceInfo = 0x1001,
    OpenSession = 0x1002,
    CloseSession = 0x1003,
    GetStorageIDs = 0x1004,
    GetStorageInfo = 0x1005,
    GetNumObjects = 0x1006,
    GetObjectHandles = 0x1007,
    GetObjectInfo = 0x1008,
    GetObject = 0x1009,
    DeleteObject = 0x100B,
    GetPartialObject = 0x101B,

    EosGetStorageIDs = 0x9101,
    EosGetStorageInfo = 0x9102,
    EosGetObjectInfo = 0x9103,
    EosGetObject = 0x9104,
    EosDeleteObject = 0x9105,
    EosGetPartialObject = 0x9107,
    EosGetObjectInfoEx = 0x9109,
    EosRemoteRelease = 0x910F,
    EosSetDevicePropValueEx = 0x9110,
    EosSetRemoteMode = 0x9114,
    EosSetEventMode = 0x9115,
    EosGetEvent = 0x9116,
    EosTransferComplete = 0x9117,
    EosPCHDDCapacity = 0x911A,
    EosSetUILock = 0x911B,
    EosResetUILock = 0x911C,
    EosKeepDeviceOn = 0x911D,
    EosBulbStart = 0x9125,
    EosBulbEnd = 0x9126,
    EosRequestDevicePropValue = 0x9127,
    EosRemoteReleaseOn = 0x9128,
    EosRemoteReleaseOff = 0x9129,
    EosGetPartialObjectEx = 0x912C,
    EosEndGetPartialObjectEx = 0x9132,
    EosInitiateViewfinder = 0x9151,
    EosTerminateViewfinder = 0x9152,
    EosGetViewFinderData = 0x9153,
    EosDriveLens = 0x9155,
    EosDepthOfFieldPreview = 0x9156,
    EosZoom = 0x9158,
    EosZoomPosition = 0x9159,
    EosAfCancel = 0x9160,
};

// ptpResponseFor picks among these for camera library errors, and CanonNotReady is its answer for
// a live-view frame still being made.
enum Response : uint16_t {
    OK = 0x2001,
    GeneralError = 0x2002,
    SessionNotOpen = 0x2003,
    OperationNotSupported = 0x2005,
    ParameterNotSupported = 0x2006,
    InvalidObjectHandle = 0x2009,
    DevicePropNotSupported = 0x200A,
    AccessDenied = 0x200F,
    InvalidStorageId = 0x2008,
    DeviceBusy = 0x2019,
    InvalidDevicePropValue = 0x201C,
    InvalidParameter = 0x201D,
    SessionAlreadyOpen = 0x201E,
    CanonNotReady = 0xA102,
};

enum ObjectFormat : uint16_t {
    FormatUndefined = 0x3000,
    FormatAssociation = 0x3001,
    FormatExifJpeg = 0x3801,
    FormatCanonCr2 = 0xB103,
};

enum EosEvent : uint32_t {
    EosObjectAddedEx = 0xC181,
    EosRequestObjectTransfer = 0xC186,
    EosPropValueChanged = 0xC189,
    EosAvailListChanged = 0xC18A,
    EosCameraStatusChanged = 0xC18B,
    EosBulbExposureTime = 0xC194,
    EosOlcInfoChanged = 0xC1A5,
};

// EosPropertyMap pairs each of these with a camera library id except EosAvailableShots, which has
// no entry there.
enum EosProperty : uint16_t {
    EosAperture = 0xD101,
    EosShutterSpeed = 0xD102,
    EosIsoSpeed = 0xD103,
    EosExpCompensation = 0xD104,
    EosAutoExposureMode = 0xD105,
    EosDriveMode = 0xD106,
    EosMeteringMode = 0xD107,
    EosFocusMode = 0xD108,
    EosWhiteBalance = 0xD109,
    EosColorTemperature = 0xD10A,
    EosPictureStyle = 0xD110,
    EosAvailableShots = 0xD11B,
    EosCaptureDestination = 0xD11C,
    EosEvfOutputDevice = 0xD1B0,
    EosEvfMode = 0xD1B1,
    EosDepthOfFieldPreviewProperty = 0xD1B2,
};

// Canon's capture destinations (the camera's card, the computer, both).
enum EosCaptureDestination : uint32_t {
    // EosPropertyMap converts these to and from the library's save targets; a PTP value outside
    // them has no library value.
    EosDestinationCard = 1,
    EosDestinationComputer = 4,
    EosDestinationBoth = 6,
};

constexpr uint32_t VendorCanon = 0x0000000B;
// The TCP port PTP/IP listens on.
constexpr uint16_t PortNumber = 15740;

} // namespace Ptp
