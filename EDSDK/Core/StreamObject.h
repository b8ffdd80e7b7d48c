#pragma once

#include "SdkObject.h"

#include <QByteArray>
#include <QString>
#include <mutex>

// A byte stream the library writes into: a file or a block of memory. A progress callback may
// be attached; downloads into the stream report through it.
class StreamObject : public SdkObject
{
public:
    StreamObject() : SdkObject(Kind::Stream) {}

    // Appends at the current position; a file error code on failure.
    virtual EdsError write(const char *data, qint64 size) = 0;
    // Makes what was written durable (files: on disk), so that write errors show now.
    virtual EdsError flush() { return EDS_ERR_OK; }
    // Replaces the whole content (live-view frames).
    virtual EdsError replaceContent(const QByteArray &data) = 0;
    virtual EdsError length(EdsUInt64 *length) const = 0;
    virtual EdsError pointer(EdsVoid **pointer) = 0;
    // The whole content, for readers of the stream.
    virtual EdsError readAll(QByteArray *data) const = 0;
    // The file behind the stream, if any.
    virtual QString path() const { return {}; }

    struct Progress
    {
        EdsProgressCallback callback = nullptr;
        EdsProgressOption option = kEdsProgressOption_NoReport;
        EdsVoid *context = nullptr;
    };
    void setProgress(const Progress &progress);
    Progress progress() const;

private:
    mutable std::mutex m_progressMutex;
    Progress m_progress;
};

class MemoryStreamObject : public StreamObject
{
public:
    explicit MemoryStreamObject(qint64 capacity);

    EdsError write(const char *data, qint64 size) override;
    EdsError replaceContent(const QByteArray &data) override;
    EdsError length(EdsUInt64 *length) const override;
    EdsError pointer(EdsVoid **pointer) override;
    EdsError readAll(QByteArray *data) const override;

private:
    mutable std::mutex m_mutex;
    QByteArray m_data;
};

class FileStreamObject : public StreamObject
{
public:
    // Opens the file; on failure the code is in *error and the object is not to be used.
    FileStreamObject(const QString &path, EdsFileCreateDisposition disposition, EdsAccess access, EdsError *error);
    ~FileStreamObject() override;

    EdsError write(const char *data, qint64 size) override;
    EdsError flush() override;
    EdsError replaceContent(const QByteArray &data) override;
    EdsError length(EdsUInt64 *length) const override;
    EdsError pointer(EdsVoid **pointer) override;
    EdsError readAll(QByteArray *data) const override;
    QString path() const override { return m_path; }

    static EdsError errorFromErrno(int error, EdsError otherwise);

private:
    mutable std::mutex m_mutex;
    const QString m_path;
    int m_fd = -1;
    bool m_written = false;
};
