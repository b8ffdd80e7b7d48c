#include "DirectoryItemObject.h"

#include <cstring>

DirectoryItemObject::DirectoryItemObject(std::weak_ptr<SimulatedCamera> camera, QString fileName, EdsUInt32 format,
                                         EdsUInt32 groupId, EdsUInt32 dateTime, std::function<QByteArray()> render)
    : SdkObject(Kind::DirectoryItem)
    , m_camera(std::move(camera))
    , m_fileName(std::move(fileName))
    , m_format(format)
    , m_groupId(groupId)
    , m_dateTime(dateTime)
    , m_render(std::move(render))
{
}

const QByteArray &DirectoryItemObject::bytesLocked()
{
    if (!m_rendered) {
        m_bytes = m_render ? m_render() : QByteArray();
        m_render = nullptr;
        m_rendered = true;
    }
    return m_bytes;
}

EdsError DirectoryItemObject::info(EdsDirectoryItemInfo *info)
{
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return EDS_ERR_FILE_NOT_FOUND;
    std::memset(info, 0, sizeof *info);
    info->size = EdsUInt32(qMin<qint64>(bytesLocked().size(), 0xFFFFFFFFLL));
    info->isFolder = 0;
    info->groupID = m_groupId;
    info->format = m_format;
    info->dateTime = m_dateTime;
    const QByteArray name = m_fileName.toLatin1().left(sizeof info->szFileName - 1);
    std::memcpy(info->szFileName, name.constData(), size_t(name.size()));
    return EDS_ERR_OK;
}

EdsError DirectoryItemObject::read(EdsUInt64 size, QByteArray *data)
{
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return EDS_ERR_FILE_NOT_FOUND;
    const QByteArray &bytes = bytesLocked();
    const qint64 available = bytes.size() - m_readOffset;
    if (qint64(size) > available)
        return EDS_ERR_INVALID_LENGTH;
    *data = bytes.mid(m_readOffset, qint64(size));
    m_readOffset += qint64(size);
    return EDS_ERR_OK;
}

void DirectoryItemObject::finish()
{
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_bytes.clear();
    m_render = nullptr;
}

bool DirectoryItemObject::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}
