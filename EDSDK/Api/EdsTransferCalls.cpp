// Picture transfer and streams.
#include "ApiSupport.h"
#include "Core/DirectoryItemObject.h"
#include "Core/ObjectRegistry.h"
#include "Core/PointerStreamObject.h"
#include "Core/StreamObject.h"
#include "Core/CameraDevice.h"
#include "TimeSource.h"

#include <QFile>

#include <limits>

using namespace ApiSupport;

namespace {

// Number of pieces a download is split into: each piece is ceil(length / 20) bytes, so periodic
// progress rises by about 5 points per piece.
constexpr int ProgressSteps = 20; // a download reports every 5 percent

// Finds ref only as a directory item; an unknown handle or one of another kind gives null, which
// callers turn into EDS_ERR_INVALID_HANDLE.
std::shared_ptr<DirectoryItemObject> itemOf(EdsBaseRef ref)
{
    return ObjectRegistry::instance().find<DirectoryItemObject>(ref, SdkObject::Kind::DirectoryItem);
}

// Same lookup as itemOf, restricted to stream objects.
std::shared_ptr<StreamObject> streamOf(EdsBaseRef ref)
{
    return ObjectRegistry::instance().find<StreamObject>(ref, SdkObject::Kind::Stream);
}

// The camera an item came from, logged and scripted; EDS_ERR_OK to go on.
EdsError enterItemCall(const DirectoryItemObject &item, const QString &function, const QStringList &arguments = {})
{
    // An item whose camera is no longer there reports a disconnect before anything is logged or
    // scripted.
    const auto camera = item.camera();
    if (!camera)
        return EDS_ERR_COMM_DISCONNECTED;
    // A nonzero result from enter() is handed straight back by the callers in place of doing the
    // work.
    return enter(*camera, function, arguments);
}

} // namespace

extern "C" {

// Checks run in a fixed order (handle, then out pointer, then the scripted entry), so a bad handle
// wins over a null pointer.
EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef inDirItemRef, EdsDirectoryItemInfo *outDirItemInfo)
{
    const auto item = itemOf(inDirItemRef);
    if (!item)
        return EDS_ERR_INVALID_HANDLE;
    if (!outDirItemInfo)
        return EDS_ERR_INVALID_POINTER;
    if (const EdsError scripted = enterItemCall(*item, QStringLiteral("EdsGetDirectoryItemInfo")))
        return scripted;
    return item->info(outDirItemInfo);
}

EdsError EdsCreateFileStreamEx(const EdsChar *inPath, EdsFileCreateDisposition inCreateDisposition,
                               EdsAccess inDesiredAccess, EdsStreamRef *outStream)
{
    if (!inPath || !outStream)
        return EDS_ERR_INVALID_POINTER;
    *outStream = nullptr;
    EdsError error = EDS_ERR_OK;
    // The constructor reports failure through error; on failure *outStream stays null and the
    // object is never registered.
    auto stream = std::make_shared<FileStreamObject>(QString::fromUtf8(inPath), inCreateDisposition, inDesiredAccess, &error);
    if (error)
        return error;
    *outStream = ObjectRegistry::instance().add(std::move(stream));
    return EDS_ERR_OK;
}

EdsError EdsCreateMemoryStream(EdsUInt64 inBufferSize, EdsStreamRef *outStream)
{
    if (!outStream)
        return EDS_ERR_INVALID_POINTER;
    *outStream = ObjectRegistry::instance().add(std::make_shared<MemoryStreamObject>(qint64(inBufferSize)));
    return EDS_ERR_OK;
}

// The size is clamped to the largest qint64 before conversion, so a huge EdsUInt64 cannot wrap to
// a negative length.
EdsError EdsCreateMemoryStreamFromPointer(EdsVoid *inUserBuffer, EdsUInt64 inBufferSize, EdsStreamRef *outStream)
{
    if (!inUserBuffer || !outStream)
        return EDS_ERR_INVALID_POINTER;
    *outStream = ObjectRegistry::instance().add(
        std::make_shared<PointerStreamObject>(static_cast<char *>(inUserBuffer), qint64(qMin<EdsUInt64>(inBufferSize, std::numeric_limits<qint64>::max()))));
    return EDS_ERR_OK;
}

EdsError EdsGetPointer(EdsStreamRef inStream, EdsVoid **outPointer)
{
    const auto stream = streamOf(inStream);
    if (!stream)
        return EDS_ERR_INVALID_HANDLE;
    if (!outPointer)
        return EDS_ERR_INVALID_POINTER;
    return stream->pointer(outPointer);
}

EdsError EdsGetLength(EdsStreamRef inStream, EdsUInt64 *outLength)
{
    const auto stream = streamOf(inStream);
    if (!stream)
        return EDS_ERR_INVALID_HANDLE;
    if (!outLength)
        return EDS_ERR_INVALID_POINTER;
    return stream->length(outLength);
}

EdsError EdsSetProgressCallback(EdsBaseRef inRef, EdsProgressCallback inProgressCallback,
                                EdsProgressOption inProgressOption, EdsVoid *inContext)
{
    const auto stream = streamOf(inRef);
    if (!stream)
        return ObjectRegistry::instance().find(inRef) ? EDS_ERR_NOT_SUPPORTED : EDS_ERR_INVALID_HANDLE;
    // Replaces any earlier setting; a null callback stored here turns reports off, since
    // EdsDownload tests progress.callback before each call.
    stream->setProgress({inProgressCallback, inProgressOption, inContext});
    return EDS_ERR_OK;
}

EdsError EdsDownload(EdsDirectoryItemRef inDirItemRef, EdsUInt64 inReadSize, EdsStreamRef outStream)
{
    const auto item = itemOf(inDirItemRef);
    const auto stream = streamOf(outStream);
    if (!item || !stream)
        return EDS_ERR_INVALID_HANDLE;
    const auto camera = item->camera();
    if (!camera)
        return EDS_ERR_COMM_DISCONNECTED;
    // The read size, in decimal, is the only script argument.
    if (const EdsError scripted = enter(*camera, QStringLiteral("EdsDownload"), {dec(qint64(inReadSize))}))
        return scripted;
    // The piece is read where the item keeps the file, with no copy of its own.
    QByteArray file;
    qint64 start = 0;
    // read hands back the item's file and the offset where the requested piece begins; data points
    // into that buffer, which file keeps alive for the rest of the call.
    if (const EdsError error = item->read(inReadSize, &file, &start))
        return error;
    const char *data = file.constData() + start;
    const qint64 length = qint64(inReadSize);

    // The file arrives in pieces; the progress callback hears of each (no lock is held).
    const StreamObject::Progress progress = stream->progress();
    // A rate of zero or below turns throttling off.
    const double bytesPerSecond = camera->transferBytesPerSecond();
    // Length 1000 gives chunk (1000 + 19) / 20 = 50, so 20 pieces; length 7 gives chunk 1, so 7
    // pieces; length 0 gives chunk 1 and the loop does not run.
    const qint64 chunk = qMax<qint64>(1, (length + ProgressSteps - 1) / ProgressSteps);
    for (qint64 offset = 0; offset < length;) {
        const qint64 size = qMin(chunk, length - offset);
        if (bytesPerSecond > 0)
            TimeSource::sleep(size / bytesPerSecond);
        // A failed write ends the download at once: pieces already written stay in the stream,
        // nothing is flushed and no final callback is made.
        if (const EdsError error = stream->write(data + offset, size))
            return error;
        offset += size;
        if (progress.callback && progress.option == kEdsProgressOption_Periodically) {
            EdsBool cancel = false;
            // The percentage counts bytes written so far: after the first 50 of 1000 bytes it is
            // 5, and after the last piece exactly 100.
            progress.callback(EdsUInt32(offset * 100 / length), progress.context, &cancel);
            if (cancel)
                return EDS_ERR_OPERATION_CANCELLED;
        }
    }
    if (const EdsError error = stream->flush())
        return error;
    // With the Done option the callback hears 100 once, after the flush; an empty download reports
    // 100 whatever the option, since the loop made no periodic call. A cancel request at this
    // point is ignored.
    if (progress.callback && (progress.option == kEdsProgressOption_Done || length == 0)) {
        EdsBool cancel = false;
        progress.callback(100, progress.context, &cancel);
    }
    return EDS_ERR_OK;
}

EdsError EdsDownloadComplete(EdsDirectoryItemRef inDirItemRef)
{
    const auto item = itemOf(inDirItemRef);
    if (!item)
        return EDS_ERR_INVALID_HANDLE;
    if (const EdsError scripted = enterItemCall(*item, QStringLiteral("EdsDownloadComplete")))
        return scripted;
    // Ends the item's transfer as completed; EdsDownloadCancel passes false instead.
    item->finish(true);
    return EDS_ERR_OK;
}

EdsError EdsDownloadCancel(EdsDirectoryItemRef inDirItemRef)
{
    const auto item = itemOf(inDirItemRef);
    if (!item)
        return EDS_ERR_INVALID_HANDLE;
    if (const EdsError scripted = enterItemCall(*item, QStringLiteral("EdsDownloadCancel")))
        return scripted;
    item->finish(false);
    return EDS_ERR_OK;
}

} // extern "C"
