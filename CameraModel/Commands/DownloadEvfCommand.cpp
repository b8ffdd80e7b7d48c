/*
 * Fetches one live-view frame into an SDK memory stream, decodes it, reads the zoom ratio and zoom
 * position attached to it, and reports the outcome to the model through notifySession. execute
 * gives up at once when live view is not sent to the computer. It returns false, with no notice,
 * while the camera still has no frame or is busy. Otherwise it sends one of failed, bad frame or
 * delivered. downloadEvfImage is the path shared with other callers: downloadEdsEvfImage repeats
 * the SDK download, and readFrameData fills the zoom fields.
 */
#include "DownloadEvfCommand.h"

#include "CameraModel.h"
#include "KorvelleAssert.h"
#include "LiveViewJpegDecoder.h"
#include "TimeSource.h"

namespace {
// 50 attempts with a 0.02 s sleep after each one, so roughly one second of waiting before a
// not-ready or busy status is passed back.
constexpr int NotReadyAttempts = 50;
constexpr double NotReadyPause = 0.02;

// The camera has no frame for us yet: not ready, or busy with other work (a picture being
// written, a setting being changed). Both pass; neither is a failure.
bool isNotReady(EdsError code)
{
    // Only the error-ID bits are compared, so a not-ready code matches whatever other bits the SDK
    // sets around it.
    return (code & EDS_ERRORID_MASK) == EDS_ERR_OBJECT_NOTREADY || CameraCommand::isBusy(code);
}

// Releases an SDK reference when it goes out of scope.
struct Released
{
    // A null reference is skipped, so each early return in downloadEvfImage releases only the
    // references that were actually made.
    EdsBaseRef ref = nullptr;
    ~Released()
    {
        if (ref)
            EdsRelease(ref);
    }
};
} // namespace

// Returns false only in the not-ready or busy case, the signal to run the command again. Every
// other path returns true after exactly one notice.
bool DownloadEvfCommand::execute()
{
    // Every report belongs to the session the fetch was made in: a later session has a chain
    // of its own.
    if (!(cameraModel()->liveViewSnapshot().evfOutputDevice & kEdsEvfOutputDevice_PC)) {
        notifySession([](CameraModel *model) { model->evfFetchDidEnd(CameraModel::EvfFetchStopped); });
        return true;
    }
    // Shared so that the main-thread lambda owns the frame after this command has returned; there
    // the record is moved out.
    auto record = std::make_shared<EvfFrameRecord>();
    const EdsError status = downloadEvfImage(*record);
    if (isNotReady(status))
        return false;
    if (status != EDS_ERR_OK) {
        notifySession([status](CameraModel *model) { model->evfFetchDidFail(Error::errorWithCanonSDKError(status)); });
    } else if (record->cgEvfImage.isNull()) {
        notifySession([](CameraModel *model) { model->evfFetchDidEnd(CameraModel::EvfFetchBadFrame); });
    } else {
        notifySession([record](CameraModel *model) { model->evfFetchDidDeliver(std::move(*record)); });
    }
    return true;
}

// The stream starts at size 0 and is filled by the SDK. The status returned is the download's own,
// even when reading or decoding the data fails, so a caller tells a bad frame by a null image.
EdsError DownloadEvfCommand::downloadEvfImage(EvfFrameRecord &record, QByteArray *jpeg)
{
    Released stream, image;
    if (const EdsError result = EdsCreateMemoryStream(0, &stream.ref))
        return result;
    if (const EdsError result = EdsCreateEvfImageRef(stream.ref, &image.ref))
        return result;
    const EdsError status = downloadEdsEvfImage(image.ref);
    if (status != EDS_ERR_OK)
        return status;
    EdsVoid *data = nullptr;
    EdsUInt64 length = 0;
    // If either stream read fails, the image stays null and `jpeg` is left untouched, but the zoom
    // data is still read below.
    if (EdsGetPointer(stream.ref, &data) == EDS_ERR_OK && EdsGetLength(stream.ref, &length) == EDS_ERR_OK) {
        record.cgEvfImage = LiveViewJpegDecoder::decode(static_cast<const unsigned char *>(data), std::size_t(length));
        if (jpeg)
            *jpeg = QByteArray(static_cast<const char *>(data), qsizetype(length));
    }
    readFrameData(image.ref, record);
    return status;
}

// Returns the first result that is neither not-ready nor busy. After 50 such results it returns
// the last one, which is still not-ready or busy.
EdsError DownloadEvfCommand::downloadEdsEvfImage(EdsEvfImageRef image)
{
    EdsError result = EDS_ERR_OBJECT_NOTREADY;
    for (int attempt = 0; attempt < NotReadyAttempts; ++attempt) {
        result = EdsDownloadEvfImage(camera(), image);
        if (!isNotReady(result))
            return result;
        TimeSource::sleep(NotReadyPause);
    }
    return result;
}

// A property that is missing, has an unexpected type or cannot be read leaves its field in the
// record as it was.
void DownloadEvfCommand::readFrameData(EdsEvfImageRef image, EvfFrameRecord &record)
{
    for (EdsPropertyID id : {EdsPropertyID(kEdsPropID_Evf_Zoom), EdsPropertyID(kEdsPropID_Evf_ZoomPosition)}) {
        const bool isZoom = id == kEdsPropID_Evf_Zoom;
        EdsDataType type = kEdsDataType_Unknown;
        EdsUInt32 size = 0;
        if (EdsGetPropertySize(image, id, 0, &type, &size) != EDS_ERR_OK)
            continue;
        const bool isNumber = type == kEdsDataType_Int32 || type == kEdsDataType_UInt32;
        // Zoom must be a number and zoom position a point, with a byte block also accepted for the
        // position. A recognised type on the wrong key is reported as an assertion; an
        // unrecognised type is skipped silently.
        const bool isPoint = type == kEdsDataType_Point || (!isZoom && type == kEdsDataType_ByteBlock);
        if (!isNumber && !isPoint)
            continue;
        if (isNumber != isZoom) {
            // The key is left out; the frame itself is still shown.
            KorvelleAssert::report(isZoom ? QStringLiteral("Invalid returned object class for kEdsPropID_Evf_Zoom")
                                          : QStringLiteral("Invalid returned object class for kEdsPropID_Evf_ZoomPosition"),
                                   Q_FUNC_INFO, __FILE__, __LINE__);
            continue;
        }
        if (isZoom) {
            EdsInt32 value = 0;
            if (EdsGetPropertyData(image, id, 0, sizeof value, &value) == EDS_ERR_OK)
                record.evfZoom = value;
        } else {
            // A byte-block position is read into the same fixed-size point struct as a point-typed
            // one.
            EdsPoint point{};
            if (EdsGetPropertyData(image, id, 0, sizeof point, &point) == EDS_ERR_OK)
                record.evfZoomPosition = QPointF(point.x, point.y);
        }
    }
}
