#include "DownloadCommand.h"

#include "CameraModel.h"
#include "Localization.h"
#include "MainThread.h"
#include "PreferenceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Same key text as the preference of the library's naming.
const QString CounterNumberOfDigitsKey = QStringLiteral("CounterNumberOfDigits");

// Codes of the program's own errors of a transfer.
constexpr qint64 TemporaryFolderErrorCode = 101;
constexpr qint64 SizeMismatchErrorCode = 102;

QString counterText(int value)
{
    qint64 digits = PreferenceStore::standard().integerValue(CounterNumberOfDigitsKey);
    if (digits <= 0 || digits > 20)
        digits = 5;
    return QStringLiteral("%1").arg(value, int(digits), 10, QLatin1Char('0'));
}

// Copies `source` into a new file `target` (never an existing one); removes a partial copy.
int copyToNewFile(const QByteArray &source, const QByteArray &target)
{
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        for (ssize_t written = 0; written < n && !error;) {
            const ssize_t w = ::write(out, buffer + written, size_t(n - written));
            if (w < 0 && errno != EINTR)
                error = errno;
            else if (w > 0)
                written += w;
        }
        if (error)
            break;
    }
    if (!error && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && !error)
        error = errno;
    ::close(in);
    if (error)
        ::unlink(target.constData());
    return error;
}

// One attempt to place `source` at `target` without replacing anything there.
int placeWithoutReplacing(const QByteArray &source, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // The file system cannot rename without replacing: a hard link can.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return 0;
        }
        error = errno;
    }
    if (error == EXDEV || error == EPERM || error == EOPNOTSUPP) {
        error = copyToNewFile(source, target);
        if (!error)
            ::unlink(source.constData());
    }
    return error;
}

} // namespace

DownloadCommand::DownloadCommand(std::shared_ptr<CameraModel> cameraModel, EdsDirectoryItemRef directoryItem,
                                 QString targetPath)
    : CameraCommand(std::move(cameraModel))
    , m_directoryItem(directoryItem)
    , m_targetPath(std::move(targetPath))
{
    if (m_directoryItem)
        EdsRetain(m_directoryItem);
}

DownloadCommand::~DownloadCommand()
{
    if (m_directoryItem)
        EdsRelease(m_directoryItem);
}

QString DownloadCommand::intermediateFilePath() const
{
    const QString folder = CameraModel::tempDownloadPath();
    if (folder.isEmpty())
        return {};
    // A file left by an earlier failed move is a picture too: never write over it.
    return nextFreePath(QDir(folder).filePath(QFileInfo(m_targetPath).fileName()));
}

QString DownloadCommand::nextFreePath(const QString &path)
{
    const QFileInfo info(path);
    QSet<QString> taken;
    const QStringList entries = info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        taken.insert(entry.toCaseFolded());
    if (!taken.contains(info.fileName().toCaseFolded()))
        return path;

    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int counter = 1;; ++counter) {
        const QString candidate = QStringLiteral("%1(%2)%3").arg(base, counterText(counter), extension);
        if (!taken.contains(candidate.toCaseFolded()))
            return info.dir().filePath(candidate);
    }
}

QString DownloadCommand::moveWithoutReplacing(const QString &source, const QString &target, int *errorCode)
{
    const QByteArray from = QFile::encodeName(source);
    // A few rounds in case another writer takes the free name between the check and the move.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = nextFreePath(target);
        const int error = placeWithoutReplacing(from, QFile::encodeName(candidate));
        if (error == 0)
            return candidate;
        if (error != EEXIST) {
            if (errorCode)
                *errorCode = error;
            return {};
        }
    }
    if (errorCode)
        *errorCode = EEXIST;
    return {};
}

bool DownloadCommand::execute()
{
    const QString intermediatePath = intermediateFilePath();
    EdsStreamRef stream = nullptr;

    EdsDirectoryItemInfo info{};
    EdsError result = EdsGetDirectoryItemInfo(m_directoryItem, &info);
    if (result != EDS_ERR_OK) {
        EdsDownloadCancel(m_directoryItem);
    } else if (intermediatePath.isEmpty()) {
        // Without a temporary folder the transfer cannot go anywhere.
        EdsDownloadCancel(m_directoryItem);
        reportStoreError(KorvelleErrorDomainName, TemporaryFolderErrorCode, LocalizedString("Temporary Download Folder Error"));
        return true;
    } else {
        const QString target = m_targetPath;
        notifyModel([target](CameraModel *model) { model->imageDownloadingIsAboutToStart(target); });

        result = EdsCreateFileStreamEx(QFile::encodeName(intermediatePath).constData(),
                                       kEdsFileCreateDisposition_CreateAlways, kEdsAccess_ReadWrite, &stream);
        if (result == EDS_ERR_OK)
            result = EdsSetProgressCallback(stream, &DownloadCommand::progressCallback,
                                            kEdsProgressOption_Periodically, this);
        if (result == EDS_ERR_OK)
            result = EdsDownload(m_directoryItem, info.size, stream);
        if (result == EDS_ERR_OK)
            result = EdsDownloadComplete(m_directoryItem);
        else
            EdsDownloadCancel(m_directoryItem);
    }

    if (stream)
        EdsRelease(stream);
    if (result != EDS_ERR_OK) {
        reportError(result);
        return true;
    }

    // A file of another size than announced is not the picture: keep what arrived, report it.
    const QFileInfo intermediate(intermediatePath);
    if (!intermediate.exists() || intermediate.size() != qint64(info.size)) {
        reportStoreError(KorvelleErrorDomainName, SizeMismatchErrorCode, LocalizedString("Picture Size Mismatch Error")
                             .arg(QFileInfo(m_targetPath).fileName())
                             .arg(intermediate.exists() ? intermediate.size() : 0)
                             .arg(info.size)
                             .arg(intermediatePath));
        return true;
    }

    int error = 0;
    const QString storedPath = intermediate.isReadable()
        ? moveWithoutReplacing(intermediatePath, m_targetPath, &error) : QString();
    if (storedPath.isEmpty()) {
        if (!error)
            error = EACCES;   // the transferred file cannot be read
        reportStoreError(OSStatusErrorDomainName, error, LocalizedString("Picture Store Failed Error")
                             .arg(m_targetPath, QString::fromLocal8Bit(std::strerror(error)), intermediatePath));
        return true;
    }
    notifyModel([storedPath](CameraModel *model) { model->imageDownloadingCompleted(storedPath); });
    return true;
}

void DownloadCommand::reportStoreError(const QString &domain, qint64 code, const QString &text) const
{
    const Error error(domain, code, text);
    notifyModel([error](CameraModel *model) { model->notifyCommandExecutionError(error); });
}

EdsError DownloadCommand::progressCallback(EdsUInt32 percent, EdsVoid *context, EdsBool *outCancel)
{
    if (outCancel)
        *outCancel = false;
    static_cast<DownloadCommand *>(context)->reportProgress(percent);
    return EDS_ERR_OK;
}

void DownloadCommand::reportProgress(EdsUInt32 percent)
{
    CameraModel *model = cameraModel();
    const QVariantMap record{{QStringLiteral("percentage"), percent}, {QStringLiteral("imageFilePath"), m_targetPath}};
    // Waits for the main thread so that the observers see each percentage before the next.
    MainThread::sync([model, record] { model->imageDownloadingCompletedInPercent(record); });
}
