#pragma once

#include "StreamObject.h"

#include <mutex>

// A stream over memory its caller owns and keeps for the stream's life: writes fill it from the
// start, up to its size, and nothing is allocated. A caller that moves a file in pieces passes
// each piece through the same block.
class PointerStreamObject : public StreamObject
{
public:
    PointerStreamObject(char *buffer, qint64 capacity);

    // EDS_ERR_INVALID_LENGTH, writing nothing, when `size` does not fit in what is left.
    EdsError write(const char *data, qint64 size) override;
    EdsError replaceContent(const QByteArray &data) override;
    EdsError length(EdsUInt64 *length) const override;
    EdsError pointer(EdsVoid **pointer) override;
    EdsError readAll(QByteArray *data) const override;

private:
    mutable std::mutex m_mutex;
    char *const m_buffer;
    const qint64 m_capacity;
    qint64 m_length = 0;
};
