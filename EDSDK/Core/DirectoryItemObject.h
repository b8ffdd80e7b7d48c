#pragma once

#include "SdkObject.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class CameraDevice;

// A file on the camera offered for transfer. Its bytes are fetched on first need (the item's
// information or its download), never on the event path; a fetch that fails (the camera went
// away) answers its error to that call and to every later one.
class DirectoryItemObject : public SdkObject
{
public:
    DirectoryItemObject(std::weak_ptr<CameraDevice> camera, QString fileName, EdsUInt32 format, EdsUInt32 groupId,
                        EdsUInt32 dateTime, std::function<QByteArray()> render);
    using Fetch = std::function<EdsError(QByteArray *bytes)>;
    DirectoryItemObject(std::weak_ptr<CameraDevice> camera, QString fileName, EdsUInt32 format, EdsUInt32 groupId,
                        EdsUInt32 dateTime, Fetch fetch);
    // Runs once when the transfer ends: `completed` is true for EdsDownloadComplete (the file is
    // safe on the computer), false for EdsDownloadCancel.
    void setFinishHandler(std::function<void(bool completed)> handler);
    // Keeps the body's object until the transfer ends, for a file whose bytes are already on
    // the computer: it stays downloadable after the body is gone.
    void keepCameraUntilFinished();

    std::shared_ptr<CameraDevice> camera() const { return m_camera.lock(); }
    QString fileName() const { return m_fileName; }
    EdsError info(EdsDirectoryItemInfo *info);
    // The next `size` bytes of the file, without a copy: `*file` shares the whole file with the
    // item (and keeps it while the caller reads, even if the transfer ends meanwhile) and the
    // piece starts at `*offset`. EDS_ERR_FILE_NOT_FOUND once the transfer has ended.
    EdsError read(EdsUInt64 size, QByteArray *file, qint64 *offset);
    void finish(bool completed);
    bool isFinished() const;

private:
    // EDS_ERR_OK once the bytes are there.
    EdsError fetchLocked();

    const std::weak_ptr<CameraDevice> m_camera;
    std::shared_ptr<CameraDevice> m_keptCamera;
    const QString m_fileName;
    const EdsUInt32 m_format;
    const EdsUInt32 m_groupId;
    const EdsUInt32 m_dateTime;
    mutable std::mutex m_mutex;
    Fetch m_fetch;
    std::function<void(bool)> m_finishHandler;
    QByteArray m_bytes;
    bool m_fetched = false;
    EdsError m_fetchError = EDS_ERR_OK;
    qint64 m_readOffset = 0;
    bool m_finished = false;
};
