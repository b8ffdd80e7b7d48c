/*
 * Writes into a caller-owned buffer under a mutex, tracking only how much of it is filled. A null
 * buffer gets capacity zero, so every non-empty write to it fails.
 */
#include "PointerStreamObject.h"

#include <cstring>

PointerStreamObject::PointerStreamObject(char *buffer, qint64 capacity)
    : m_buffer(buffer)
    , m_capacity(buffer ? qMax<qint64>(0, capacity) : 0)
{
}

EdsError PointerStreamObject::write(const char *data, qint64 size)
{
    std::lock_guard lock(m_mutex);
    // Written as capacity minus length so the check cannot overflow: with capacity 100 and length
    // 80, a size of 30 fails.
    if (size < 0 || size > m_capacity - m_length)
        return EDS_ERR_INVALID_LENGTH;
    if (size > 0)
        std::memcpy(m_buffer + m_length, data, size_t(size));
    m_length += size;
    return EDS_ERR_OK;
}

EdsError PointerStreamObject::replaceContent(const QByteArray &data)
{
    {
        std::lock_guard lock(m_mutex);
        m_length = 0;
    }
    return write(data.constData(), data.size());
}

EdsError PointerStreamObject::length(EdsUInt64 *length) const
{
    std::lock_guard lock(m_mutex);
    *length = EdsUInt64(m_length);
    return EDS_ERR_OK;
}

EdsError PointerStreamObject::pointer(EdsVoid **pointer)
{
    *pointer = m_buffer;
    return EDS_ERR_OK;
}

EdsError PointerStreamObject::readAll(QByteArray *data) const
{
    std::lock_guard lock(m_mutex);
    *data = QByteArray(m_buffer, m_length);
    return EDS_ERR_OK;
}
