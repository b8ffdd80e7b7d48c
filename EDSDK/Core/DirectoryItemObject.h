#pragma once

#include "SdkObject.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class SimulatedCamera;

// A file on the camera offered for transfer. Its bytes are made on first need (the item's
// information or its download), never on the event path.
class DirectoryItemObject : public SdkObject
{
public:
    DirectoryItemObject(std::weak_ptr<SimulatedCamera> camera, QString fileName, EdsUInt32 format, EdsUInt32 groupId,
                        EdsUInt32 dateTime, std::function<QByteArray()> render);

    std::shared_ptr<SimulatedCamera> camera() const { return m_camera.lock(); }
    QString fileName() const { return m_fileName; }
    EdsError info(EdsDirectoryItemInfo *info);
    // The next `size` bytes of the file; EDS_ERR_FILE_NOT_FOUND once the transfer has ended.
    EdsError read(EdsUInt64 size, QByteArray *data);
    void finish();
    bool isFinished() const;

private:
    const QByteArray &bytesLocked();

    const std::weak_ptr<SimulatedCamera> m_camera;
    const QString m_fileName;
    const EdsUInt32 m_format;
    const EdsUInt32 m_groupId;
    const EdsUInt32 m_dateTime;
    mutable std::mutex m_mutex;
    std::function<QByteArray()> m_render;
    QByteArray m_bytes;
    bool m_rendered = false;
    qint64 m_readOffset = 0;
    bool m_finished = false;
};
