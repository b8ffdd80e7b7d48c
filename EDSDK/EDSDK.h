/*
 * Declares, for C and C++ callers alike, the camera library's opaque reference handles,
 * fixed-layout structures, numeric codes and entry points, with no inline code of its own. Every
 * kind of object is the same pointer type underneath, so the kind a reference must be is given
 * only by the parameter's name. Codes are grouped by value range: errors by hundreds of hex,
 * property ids by block, events by a shared high byte. Binary layouts such as the focus structures
 * are given exact byte sizes, so code that copies them as raw property data can check the length.
 */
#ifndef KORVELLE_EDSDK_H
#define KORVELLE_EDSDK_H

/*
 * The camera library's C interface: the calls, types, codes, constants and callbacks that
 * Korvelle's camera code uses. Every call returns an EdsError, 0 for success. Objects
 * (cameras, lists, directory items, streams, images, live-view images) are reference
 * counted with EdsRetain/EdsRelease; a reference must not be used after its last release.
 *
 * Callbacks are delivered on the main thread, from the event loop or from EdsGetEvent.
 * Every other call may be made from any thread.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ---------------------------------------------------------------------- */

typedef void EdsVoid;
/* A 32-bit integer rather than C++ bool, so the structures that hold it keep a fixed size across
   compilers. */
typedef int32_t EdsBool;
typedef char EdsChar;
typedef int32_t EdsInt32;
typedef uint32_t EdsUInt32;
typedef int64_t EdsInt64;
typedef uint64_t EdsUInt64;
/* Unsigned 32 bits; compare results against EDS_ERR_OK, never by sign. */
typedef EdsUInt32 EdsError;

/* All reference kinds below are aliases of this one pointer, so passing a stream where a camera is
   expected compiles without warning. */
typedef struct EdsObject *EdsBaseRef;
typedef EdsBaseRef EdsCameraListRef;
typedef EdsBaseRef EdsCameraRef;
typedef EdsBaseRef EdsDirectoryItemRef;
typedef EdsBaseRef EdsStreamRef;
typedef EdsBaseRef EdsImageRef;
typedef EdsBaseRef EdsEvfImageRef;

/* Ids, commands and event codes are plain unsigned integers; any value is accepted by the type, so
   only the constants further down are meaningful. */
typedef EdsUInt32 EdsPropertyID;
typedef EdsUInt32 EdsCameraCommand;
typedef EdsUInt32 EdsCameraStatusCommand;
typedef EdsUInt32 EdsPropertyEvent;
typedef EdsUInt32 EdsObjectEvent;
typedef EdsUInt32 EdsStateEvent;

/* The numbering has gaps; only these values are declared here. */
typedef enum {
    kEdsDataType_Unknown = 0,
    kEdsDataType_String = 2,
    kEdsDataType_Int32 = 8,
    kEdsDataType_UInt32 = 9,
    kEdsDataType_ByteBlock = 14,
    kEdsDataType_Point = 21,
    kEdsDataType_FocusInfo = 101
} EdsDataType;

/* Passed to EdsCreateFileStreamEx together with an EdsAccess value. */
typedef enum {
    kEdsFileCreateDisposition_CreateAlways = 1,
    kEdsFileCreateDisposition_OpenExisting = 2
} EdsFileCreateDisposition;

typedef enum {
    kEdsAccess_Read = 0,
    kEdsAccess_Write = 1,
    kEdsAccess_ReadWrite = 2
} EdsAccess;

/* Chosen per object in EdsSetProgressCallback; NoReport is 0, so a zero-initialised option turns
   progress reports off. */
typedef enum {
    kEdsProgressOption_NoReport = 0,
    kEdsProgressOption_Done = 1,
    kEdsProgressOption_Periodically = 2
} EdsProgressOption;

/* ---- Structures ----------------------------------------------------------------------- */

typedef struct {
    EdsInt32 x;
    EdsInt32 y;
} EdsPoint;

typedef struct {
    EdsInt32 width;
    EdsInt32 height;
} EdsSize;

/* A corner plus a size, not two corners: the right edge is point.x + size.width, so point (100,
   50) with size (40, 30) reaches x = 140 and y = 80. */
typedef struct {
    EdsPoint point;
    EdsSize size;
} EdsRect;

/* Fixed 256-character buffers; readers must bound string reads to the array size. */
typedef struct {
    EdsChar szPortName[256];
    EdsChar szDeviceDescription[256];
    EdsUInt32 deviceSubType; /* 0: legacy protocol */
    EdsUInt32 reserved;
} EdsDeviceInfo;

/* propDesc holds at most 128 values, with numElements giving how many entries are in use. */
typedef struct {
    EdsInt32 form;
    EdsInt32 access;
    EdsInt32 numElements;
    EdsInt32 propDesc[128];
} EdsPropertyDesc;

/* Passed by value to EdsSetCapacity. */
typedef struct {
    EdsInt32 numberOfFreeClusters;
    EdsInt32 bytesPerSector;
    EdsBool reset;
} EdsCapacity;

/* size is 32-bit, so this structure cannot describe an item of 4 GiB or more. */
typedef struct {
    EdsUInt32 size;
    EdsBool isFolder;
    EdsUInt32 groupID;
    EdsUInt32 option;
    EdsChar szFileName[256];
    EdsUInt32 format;
    EdsUInt32 dateTime;
} EdsDirectoryItemInfo;

/* One focus point: rectangles in picture pixels, origin at the top left. 32 bytes. */
typedef struct {
    /* Three 4-byte words (12), the 16-byte rectangle and one reserved word (4) make the 32 bytes
       stated above. */
    EdsUInt32 valid;
    EdsUInt32 selected;
    EdsUInt32 justFocus;
    EdsRect rect;
    EdsUInt32 reserved;
} EdsFocusPoint;

/* A picture's focus information: 4120 bytes, little-endian. */
typedef struct {
    /* 16 bytes of rectangle, 4 of count, 128 × 32 = 4096 of points and 4 of mode give the stated
       4120. */
    EdsRect imageRect;
    EdsUInt32 pointNumber;
    EdsFocusPoint focusPoint[128];
    EdsUInt32 executeMode;
} EdsFocusInfo;

/* ---- Callbacks (each returns 0) ------------------------------------------------------- */

typedef EdsError (*EdsCameraAddedHandler)(EdsVoid *inContext);
typedef EdsError (*EdsPropertyEventHandler)(EdsPropertyEvent inEvent, EdsPropertyID inPropertyID,
                                            EdsUInt32 inParam, EdsVoid *inContext);
typedef EdsError (*EdsObjectEventHandler)(EdsObjectEvent inEvent, EdsBaseRef inRef, EdsVoid *inContext);
typedef EdsError (*EdsStateEventHandler)(EdsStateEvent inEvent, EdsUInt32 inEventData, EdsVoid *inContext);
/* The library passes a pointer through which the callback can ask to cancel the transfer in
   progress. */
typedef EdsError (*EdsProgressCallback)(EdsUInt32 inPercent, EdsVoid *inContext, EdsBool *outCancel);

/* ---- Error codes ---------------------------------------------------------------------- */

#define EDS_ERRORID_MASK 0x0000FFFFUL

/* Every code here fits in the low 16 bits that EDS_ERRORID_MASK keeps, so masking a result leaves
   any of these codes unchanged, e.g. 0x8D01 & 0xFFFF = 0x8D01. */
#define EDS_ERR_OK 0x00000000UL
#define EDS_ERR_UNIMPLEMENTED 0x00000001UL
#define EDS_ERR_INTERNAL_ERROR 0x00000002UL
#define EDS_ERR_MEM_ALLOC_FAILED 0x00000003UL
#define EDS_ERR_MEM_FREE_FAILED 0x00000004UL
#define EDS_ERR_OPERATION_CANCELLED 0x00000005UL
#define EDS_ERR_INCOMPATIBLE_VERSION 0x00000006UL
#define EDS_ERR_NOT_SUPPORTED 0x00000007UL
#define EDS_ERR_UNEXPECTED_EXCEPTION 0x00000008UL
#define EDS_ERR_PROTECTION_VIOLATION 0x00000009UL
#define EDS_ERR_MISSING_SUBCOMPONENT 0x0000000AUL
#define EDS_ERR_SELECTION_UNAVAILABLE 0x0000000BUL

/* File-system failures occupy 0x20–0x32; the file stream objects translate system errors into
   codes of this group. */
#define EDS_ERR_FILE_IO_ERROR 0x00000020UL
#define EDS_ERR_FILE_NOT_FOUND 0x00000022UL
#define EDS_ERR_FILE_OPEN_ERROR 0x00000023UL
#define EDS_ERR_FILE_READ_ERROR 0x00000026UL
#define EDS_ERR_FILE_WRITE_ERROR 0x00000027UL
#define EDS_ERR_FILE_FORMAT_UNRECOGNIZED 0x0000002EUL
#define EDS_ERR_FILE_DISK_FULL_ERROR 0x00000032UL

#define EDS_ERR_PROPERTIES_UNAVAILABLE 0x00000050UL

/* Argument errors occupy 0x60–0x64, device errors 0x80–0x88 and communication errors 0xC0–0xC4. */
#define EDS_ERR_INVALID_PARAMETER 0x00000060UL
#define EDS_ERR_INVALID_HANDLE 0x00000061UL
#define EDS_ERR_INVALID_POINTER 0x00000062UL
#define EDS_ERR_INVALID_INDEX 0x00000063UL
#define EDS_ERR_INVALID_LENGTH 0x00000064UL

#define EDS_ERR_DEVICE_NOT_FOUND 0x00000080UL
#define EDS_ERR_DEVICE_BUSY 0x00000081UL
#define EDS_ERR_DEVICE_INVALID 0x00000082UL
#define EDS_ERR_DEVICE_EMERGENCY 0x00000083UL
#define EDS_ERR_DEVICE_MEMORY_FULL 0x00000084UL
#define EDS_ERR_DEVICE_INTERNAL_ERROR 0x00000085UL
#define EDS_ERR_DEVICE_INVALID_PARAMETER 0x00000086UL
#define EDS_ERR_DEVICE_NO_DISK 0x00000087UL
#define EDS_ERR_DEVICE_DISK_ERROR 0x00000088UL

#define EDS_ERR_COMM_PORT_IS_IN_USE 0x000000C0UL
#define EDS_ERR_COMM_DISCONNECTED 0x000000C1UL
#define EDS_ERR_COMM_DEVICE_INCOMPATIBLE 0x000000C2UL
#define EDS_ERR_COMM_BUFFER_FULL 0x000000C3UL
#define EDS_ERR_COMM_USB_BUS_ERR 0x000000C4UL

#define EDS_ERR_SESSION_NOT_OPEN 0x00002003UL

/* The capture-refusal codes share the 0x8D00 block and differ only in the low byte. */
#define EDS_ERR_TAKE_PICTURE_AF_NG 0x00008D01UL
#define EDS_ERR_TAKE_PICTURE_RESERVED 0x00008D02UL
#define EDS_ERR_TAKE_PICTURE_MIRROR_UP_NG 0x00008D03UL
#define EDS_ERR_TAKE_PICTURE_SENSOR_CLEANIN 0x00008D04UL
#define EDS_ERR_TAKE_PICTURE_SILENCE_NG 0x00008D05UL
#define EDS_ERR_TAKE_PICTURE_NO_CARD_NG 0x00008D06UL
#define EDS_ERR_TAKE_PICTURE_CARD_NG 0x00008D07UL
#define EDS_ERR_TAKE_PICTURE_CARD_PROTECT_N 0x00008D08UL

/* The code a not-yet-available live-view frame answers with; a caller treats it as "try again". */
#define EDS_ERR_OBJECT_NOTREADY 0x0000A102UL

/* ---- Property ids --------------------------------------------------------------------- */

#define kEdsPropID_ProductName 0x00000002
/* Takes one of the kEdsSaveTo_ values below. */
#define kEdsPropID_SaveTo 0x0000000B
#define kEdsPropID_ImageQuality 0x00000100
#define kEdsPropID_FocusInfo 0x00000104
#define kEdsPropID_WhiteBalance 0x00000106
#define kEdsPropID_ColorTemperature 0x00000107
#define kEdsPropID_PictureStyle 0x00000114
#define kEdsPropID_AEMode 0x00000400
#define kEdsPropID_DriveMode 0x00000401
#define kEdsPropID_ISOSpeed 0x00000402
#define kEdsPropID_MeteringMode 0x00000403
#define kEdsPropID_AFMode 0x00000404
#define kEdsPropID_Av 0x00000405
#define kEdsPropID_Tv 0x00000406
#define kEdsPropID_ExposureCompensation 0x00000407
#define kEdsPropID_FlashCompensation 0x00000408
/* Takes a bit set of the kEdsEvfOutputDevice_ values, so camera screen and host together are 1 | 2
   = 3. */
#define kEdsPropID_Evf_OutputDevice 0x00000500
#define kEdsPropID_Evf_Mode 0x00000501
#define kEdsPropID_Evf_DepthOfFieldPreview 0x00000504
#define kEdsPropID_Evf_Zoom 0x00000507
#define kEdsPropID_Evf_ZoomPosition 0x00000508
#define kEdsPropID_Evf_AFMode 0x0000050E

/* Save target values of kEdsPropID_SaveTo. */
#define kEdsSaveTo_Camera 1
#define kEdsSaveTo_Host 2
/* Numerically Camera | Host (1 | 2 = 3). */
#define kEdsSaveTo_Both 3

/* Bits of kEdsPropID_Evf_OutputDevice. */
#define kEdsEvfOutputDevice_TFT 1
/* Clearing this bit while leaving TFT set keeps live view on the camera only. */
#define kEdsEvfOutputDevice_PC 2

/* Live-view zoom factors of kEdsPropID_Evf_Zoom. */
#define kEdsEvfZoom_Fit 1
/* The zoom value is the magnification itself, with 1 meaning fit to screen. */
#define kEdsEvfZoom_x5 5
#define kEdsEvfZoom_x10 10

/* ---- Commands ------------------------------------------------------------------------- */

#define kEdsCameraCommand_TakePicture 0x00000000
/* Commands are sent with EdsSendCommand; the groups of parameters below belong to the command
   named above each. */
#define kEdsCameraCommand_ExtendShutDownTimer 0x00000001
#define kEdsCameraCommand_BulbStart 0x00000002
#define kEdsCameraCommand_BulbEnd 0x00000003
#define kEdsCameraCommand_PressShutterButton 0x00000004
#define kEdsCameraCommand_DriveLensEvf 0x00000103

/* Parameters of kEdsCameraCommand_PressShutterButton. */
#define kEdsCameraCommand_ShutterButton_OFF 0x00000000
/* Completely (3) includes the Halfway bit (1); the NonAF forms add bit 0x10000 to the same values,
   e.g. 0x00010001 = 0x10000 | Halfway. */
#define kEdsCameraCommand_ShutterButton_Halfway 0x00000001
#define kEdsCameraCommand_ShutterButton_Completely 0x00000003
#define kEdsCameraCommand_ShutterButton_Halfway_NonAF 0x00010001
#define kEdsCameraCommand_ShutterButton_Completely_NonAF 0x00010003

/* Parameters of kEdsCameraCommand_DriveLensEvf. */
#define kEdsEvfDriveLens_Near1 0x00000001
#define kEdsEvfDriveLens_Near2 0x00000002
#define kEdsEvfDriveLens_Near3 0x00000003
/* Far steps are the Near step numbers with bit 0x8000 set: Far1 = 0x8000 | 1. */
#define kEdsEvfDriveLens_Far1 0x00008001
#define kEdsEvfDriveLens_Far2 0x00008002
#define kEdsEvfDriveLens_Far3 0x00008003

/* Status commands go through EdsSendStatusCommand, not EdsSendCommand. */
#define kEdsCameraStatusCommand_UILock 0x00000000
#define kEdsCameraStatusCommand_UIUnLock 0x00000001

/* ---- Events --------------------------------------------------------------------------- */

#define kEdsPropertyEvent_All 0x00000100
/* Each event shares its high byte with its group's _All value (0x1xx properties, 0x2xx objects,
   0x3xx states), which is what a handler is registered under. */
#define kEdsPropertyEvent_PropertyChanged 0x00000101
#define kEdsPropertyEvent_PropertyDescChanged 0x00000102

#define kEdsObjectEvent_All 0x00000200
/* Announces a picture ready for download; the reference passed to the object handler is the
   directory item to hand to EdsDownload. */
#define kEdsObjectEvent_DirItemRequestTransfer 0x00000208

#define kEdsStateEvent_All 0x00000300
#define kEdsStateEvent_Shutdown 0x00000301
#define kEdsStateEvent_JobStatusChanged 0x00000302
#define kEdsStateEvent_WillSoonShutDown 0x00000303
#define kEdsStateEvent_ShutDownTimerUpdate 0x00000304
#define kEdsStateEvent_CaptureError 0x00000305
#define kEdsStateEvent_InternalError 0x00000306
#define kEdsStateEvent_AfResult 0x00000309
#define kEdsStateEvent_BulbExposureTime 0x00000310

/* ---- Calls ---------------------------------------------------------------------------- */

/* Lifetime. EdsTerminateSDK only after a successful EdsInitializeSDK. */
EdsError EdsInitializeSDK(void);
/* After this, no reference obtained earlier may be used. */
EdsError EdsTerminateSDK(void);

/* Reference counting; both return the new count (0xFFFFFFFF for an invalid reference). */
EdsUInt32 EdsRetain(EdsBaseRef inRef);
/* Returns a count, not an EdsError, so a failure shows only as 0xFFFFFFFF. */
EdsUInt32 EdsRelease(EdsBaseRef inRef);

/* Discovery. */
EdsError EdsSetCameraAddedHandler(EdsCameraAddedHandler inCameraAddedHandler, EdsVoid *inContext);
/* Pumps pending notifications on the calling thread; callbacks queued for the main thread run from
   here when no event loop does. */
EdsError EdsGetEvent(void);
/* The returned list is itself a reference and must be released; EdsGetChildAtIndex then yields
   each camera. */
EdsError EdsGetCameraList(EdsCameraListRef *outCameraListRef);
EdsError EdsGetChildCount(EdsBaseRef inRef, EdsUInt32 *outCount);
EdsError EdsGetChildAtIndex(EdsBaseRef inRef, EdsInt32 inIndex, EdsBaseRef *outRef);
EdsError EdsGetDeviceInfo(EdsCameraRef inCameraRef, EdsDeviceInfo *outDeviceInfo);

/* Session. */
EdsError EdsOpenSession(EdsCameraRef inCameraRef);
EdsError EdsCloseSession(EdsCameraRef inCameraRef);
/* Tells the camera how much host storage is free before pictures are saved to the host. */
EdsError EdsSetCapacity(EdsCameraRef inCameraRef, EdsCapacity inCapacity);

/* Event handlers; a null handler unregisters. */
EdsError EdsSetObjectEventHandler(EdsCameraRef inCameraRef, EdsObjectEvent inEvent,
                                  EdsObjectEventHandler inObjectEventHandler, EdsVoid *inContext);
/* Registering for a group's _All value receives every event of that group. */
EdsError EdsSetPropertyEventHandler(EdsCameraRef inCameraRef, EdsPropertyEvent inEvent,
                                    EdsPropertyEventHandler inPropertyEventHandler, EdsVoid *inContext);
EdsError EdsSetCameraStateEventHandler(EdsCameraRef inCameraRef, EdsStateEvent inEvent,
                                       EdsStateEventHandler inStateEventHandler, EdsVoid *inContext);

/* Properties of a camera, an image (focus information) or a live-view image (zoom data). */
EdsError EdsGetPropertySize(EdsBaseRef inRef, EdsPropertyID inPropertyID, EdsInt32 inParam,
                            EdsDataType *outDataType, EdsUInt32 *outSize);
/* inPropertySize is the caller's buffer size; EdsGetPropertySize gives the size and type to
   allocate for. */
EdsError EdsGetPropertyData(EdsBaseRef inRef, EdsPropertyID inPropertyID, EdsInt32 inParam,
                            EdsUInt32 inPropertySize, EdsVoid *outPropertyData);
EdsError EdsSetPropertyData(EdsBaseRef inRef, EdsPropertyID inPropertyID, EdsInt32 inParam,
                            EdsUInt32 inPropertySize, const EdsVoid *inPropertyData);
/* Fills the list of values the camera currently allows for the property. */
EdsError EdsGetPropertyDesc(EdsBaseRef inRef, EdsPropertyID inPropertyID, EdsPropertyDesc *outPropertyDesc);

/* Commands. */
EdsError EdsSendCommand(EdsCameraRef inCameraRef, EdsCameraCommand inCommand, EdsInt32 inParam);
/* UILock and UIUnLock are meant to be sent in matching pairs. */
EdsError EdsSendStatusCommand(EdsCameraRef inCameraRef, EdsCameraStatusCommand inStatusCommand, EdsInt32 inParam);

/* Transfer. Paths are UTF-8 file-system paths. */
EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef inDirItemRef, EdsDirectoryItemInfo *outDirItemInfo);
/* The path is UTF-8; the stream is reference counted like any other object. */
EdsError EdsCreateFileStreamEx(const EdsChar *inPath, EdsFileCreateDisposition inCreateDisposition,
                               EdsAccess inDesiredAccess, EdsStreamRef *outStream);
EdsError EdsCreateMemoryStream(EdsUInt64 inBufferSize, EdsStreamRef *outStream);
/* Wraps a buffer the caller owns; that buffer must outlive the stream. */
EdsError EdsCreateMemoryStreamFromPointer(EdsVoid *inUserBuffer, EdsUInt64 inBufferSize, EdsStreamRef *outStream);
EdsError EdsGetPointer(EdsStreamRef inStream, EdsVoid **outPointer);
EdsError EdsGetLength(EdsStreamRef inStream, EdsUInt64 *outLength);
/* Progress for downloads into a stream is reported through the callback attached to that stream. */
EdsError EdsSetProgressCallback(EdsBaseRef inRef, EdsProgressCallback inProgressCallback,
                                EdsProgressOption inProgressOption, EdsVoid *inContext);
/* inReadSize is 64-bit, normally the size read from EdsGetDirectoryItemInfo. */
EdsError EdsDownload(EdsDirectoryItemRef inDirItemRef, EdsUInt64 inReadSize, EdsStreamRef outStream);
/* Ends a transfer; EdsDownloadCancel aborts one instead. */
EdsError EdsDownloadComplete(EdsDirectoryItemRef inDirItemRef);
EdsError EdsDownloadCancel(EdsDirectoryItemRef inDirItemRef);

/* Pictures and live view. */
EdsError EdsCreateImageRef(EdsStreamRef inStreamRef, EdsImageRef *outImageRef);
/* Reads a picture out of a stream so its properties, such as kEdsPropID_FocusInfo, can be queried. */
EdsError EdsCreateEvfImageRef(EdsStreamRef inStreamRef, EdsEvfImageRef *outEvfImageRef);
/* Fills an image made by EdsCreateEvfImageRef with the current live-view frame, or answers
   EDS_ERR_OBJECT_NOTREADY. */
EdsError EdsDownloadEvfImage(EdsCameraRef inCameraRef, EdsEvfImageRef inEvfImageRef);

#ifdef __cplusplus
}
#endif

#endif /* KORVELLE_EDSDK_H */
