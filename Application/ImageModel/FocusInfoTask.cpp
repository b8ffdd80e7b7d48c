/*
 * Reads a picture's focus record by opening the file as a read-only stream through the camera
 * library and asking its image reference for the focus property. Each call runs only when the one
 * before it succeeded.
 */
#include "FocusInfoTask.h"

#include <QFile>

static_assert(sizeof(EdsFocusInfo) == 4120, "the focus record is laid out as the camera library's EdsFocusInfo");

EdsError FocusInfoTask::read(const QString &path, QByteArray *record)
{
    *record = QByteArray(RecordSize, '\0');
    EdsStreamRef stream = nullptr;
    EdsImageRef image = nullptr;
    EdsError error = EdsCreateFileStreamEx(QFile::encodeName(path).constData(), kEdsFileCreateDisposition_OpenExisting,
                                           kEdsAccess_Read, &stream);
    if (error == EDS_ERR_OK)
        error = EdsCreateImageRef(stream, &image);
    EdsDataType type = kEdsDataType_Unknown;
    EdsUInt32 size = 0;
    if (error == EDS_ERR_OK)
        error = EdsGetPropertySize(image, kEdsPropID_FocusInfo, 0, &type, &size);
    // A property of another type is skipped without an error, so the record stays all zero.
    if (error == EDS_ERR_OK && type == kEdsDataType_FocusInfo)
        error = EdsGetPropertyData(image, kEdsPropID_FocusInfo, 0, EdsUInt32(RecordSize), record->data());
    if (image)
        EdsRelease(image);
    if (stream)
        EdsRelease(stream);
    // Any failure, including one after the copy began, leaves the record all zero, as the header
    // states.
    if (error != EDS_ERR_OK)
        *record = QByteArray(RecordSize, '\0');
    return error;
}
