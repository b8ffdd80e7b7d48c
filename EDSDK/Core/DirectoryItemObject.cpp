/*
 * Holds one camera file for transfer. Its bytes come from a one-shot fetch function, run under the
 * item's mutex on the first info or read call, and the outcome (bytes or error) is kept for every
 * later call. Each read hands out the shared byte array and advances an offset. finish ends the
 * transfer once: it drops the bytes and the fetch, then calls the finish handler outside the lock.
 * After that, info and read answer EDS_ERR_FILE_NOT_FOUND.
 */
#include "DirectoryItemObject.h"

#include <cstring>

// A render function becomes a fetch that never fails; with no render function, the file is empty.
DirectoryItemObject::DirectoryItemObject(std::weak_ptr<CameraDevice> camera, QString fileName, EdsUInt32 format,
                                         EdsUInt32 groupId, EdsUInt32 dateTime, std::function<QByteArray()> render)
    : DirectoryItemObject(std::move(camera), std::move(fileName), format, groupId, dateTime,
                          Fetch([render = std::move(render)](QByteArray *bytes) {
                              *bytes = render ? render() : QByteArray();
                              return EdsError(EDS_ERR_OK);
                          }))
{
}

DirectoryItemObject::DirectoryItemObject(std::weak_ptr<CameraDevice> camera, QString fileName, EdsUInt32 format,
                                         EdsUInt32 groupId, EdsUInt32 dateTime, Fetch fetch)
    : SdkObject(Kind::DirectoryItem)
    , m_camera(std::move(camera))
    , m_fileName(std::move(fileName))
    , m_format(format)
    , m_groupId(groupId)
    , m_dateTime(dateTime)
    , m_fetch(std::move(fetch))
{
}

void DirectoryItemObject::setFinishHandler(std::function<void(bool completed)> handler)
{
    std::lock_guard lock(m_mutex);
    m_finishHandler = std::move(handler);
}

void DirectoryItemObject::keepCameraUntilFinished()
{
    std::lock_guard lock(m_mutex);
    // Once finished, the camera is not taken, because finish, which is what lets it go, has
    // already run.
    if (!m_finished)
        m_keptCamera = m_camera.lock();
}

EdsError DirectoryItemObject::fetchLocked()
{
    if (!m_fetched) {
        m_fetchError = m_fetch ? m_fetch(&m_bytes) : EDS_ERR_OK;
        // The fetch runs at most once, and clearing it frees whatever it captured.
        m_fetch = nullptr;
        m_fetched = true;
        if (m_fetchError)
            m_bytes.clear();
    }
    return m_fetchError;
}

EdsError DirectoryItemObject::info(EdsDirectoryItemInfo *info)
{
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return EDS_ERR_FILE_NOT_FOUND;
    if (const EdsError error = fetchLocked())
        return error;
    std::memset(info, 0, sizeof *info);
    // The size is clamped to 32 bits, so a 5 GiB file reports 0xFFFFFFFF.
    info->size = EdsUInt32(qMin<qint64>(m_bytes.size(), 0xFFFFFFFFLL));
    info->isFolder = 0;
    info->groupID = m_groupId;
    info->format = m_format;
    info->dateTime = m_dateTime;
    // The name is cut one byte short of szFileName, so the last byte stays zero from the memset
    // and the name stays terminated.
    const QByteArray name = m_fileName.toLatin1().left(sizeof info->szFileName - 1);
    std::memcpy(info->szFileName, name.constData(), size_t(name.size()));
    return EDS_ERR_OK;
}

EdsError DirectoryItemObject::read(EdsUInt64 size, QByteArray *file, qint64 *offset)
{
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return EDS_ERR_FILE_NOT_FOUND;
    if (const EdsError error = fetchLocked())
        return error;
    const qint64 available = m_bytes.size() - m_readOffset;
    // A request past the end fails without moving the offset: asking for 100 bytes with 60 left
    // gives EDS_ERR_INVALID_LENGTH.
    if (size > EdsUInt64(available))
        return EDS_ERR_INVALID_LENGTH;
    *file = m_bytes;
    *offset = m_readOffset;
    m_readOffset += qint64(size);
    return EDS_ERR_OK;
}

void DirectoryItemObject::finish(bool completed)
{
    std::function<void(bool)> handler;
    std::shared_ptr<CameraDevice> kept; // let go with no lock held
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        // Assigned rather than cleared: QByteArray::clear() runs inside Qt, where the thread
        // sanitizer cannot see the reference count fall, and the bytes were made on another thread.
        m_bytes = QByteArray();
        m_fetch = nullptr;
        handler = std::move(m_finishHandler);
        kept = std::move(m_keptCamera);
    }
    // The handler runs with the lock released, so it may call back into the item. kept lets the
    // camera go at return, after the handler.
    if (handler)
        handler(completed);
}

bool DirectoryItemObject::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}
