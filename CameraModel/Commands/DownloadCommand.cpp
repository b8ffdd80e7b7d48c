#include "DownloadCommand.h"

#include "CameraModel.h"
#include "FilePlacement.h"
#include "Localization.h"
#include "MainThread.h"
#include "StagingArea.h"
#include "StagingWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Codes of the program's own errors of a transfer.
constexpr qint64 TemporaryFolderErrorCode = 101;
constexpr qint64 SizeMismatchErrorCode = 102;

// The most of a picture held in memory at once on its way to the disk (a multiple of 512 bytes,
// as the camera library asks of a transfer in pieces).
constexpr EdsUInt64 TransferPieceBytes = 1 << 20;

// Room left for other writers beside a staged picture.
constexpr qint64 StagingMarginBytes = 1 << 20;

bool hasRoomFor(const QString &folder, qint64 size)
{
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs info{};
    if (::access(path.constData(), W_OK) != 0 || ::statvfs(path.constData(), &info) != 0)
        return false;
    return qint64(info.f_bavail) * qint64(info.f_frsize) >= size + StagingMarginBytes;
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The camera library's codes for a failure of the computer's own file, as the system's;
// 0 for any other code.
int localFileError(EdsError code)
{
    switch (code) {
    case EDS_ERR_FILE_DISK_FULL_ERROR:
        return ENOSPC;
    case EDS_ERR_FILE_OPEN_ERROR:
    case EDS_ERR_FILE_IO_ERROR:
    case EDS_ERR_FILE_WRITE_ERROR:
        return EIO;
    default:
        return 0;
    }
}

} // namespace

DownloadCommand::DownloadCommand(std::shared_ptr<CameraModel> cameraModel, EdsDirectoryItemRef directoryItem,
                                 QString targetPath, QString journalId)
    : CameraCommand(std::move(cameraModel))
    , m_directoryItem(directoryItem)
    , m_targetPath(std::move(targetPath))
    , m_journalId(std::move(journalId))
{
    if (m_directoryItem)
        EdsRetain(m_directoryItem);
}

DownloadCommand::~DownloadCommand()
{
    if (m_directoryItem)
        EdsRelease(m_directoryItem);
}

QString DownloadCommand::chooseStagingPath(StagingArea *area, qint64 size, bool cardCopy) const
{
    // Beside the target first: the final rename then stays on one file system.
    const QString folder = QFileInfo(m_targetPath).path();
    if (QFileInfo(folder).isDir() && hasRoomFor(folder, size))
        return area->besideTargetPath(m_targetPath, size, cardCopy);
    if (hasRoomFor(area->folder(), size))
        return area->stagingPathFor(QFileInfo(m_targetPath).fileName());
    return {};
}

bool DownloadCommand::execute()
{
    StagingArea *area = StagingArea::current();
    const CameraModel *model = cameraModel();
    const bool cardCopy = model && model->imageDownloadDestination() == 3;

    EdsDirectoryItemInfo info{};
    EdsError result = EdsGetDirectoryItemInfo(m_directoryItem, &info);
    if (result != EDS_ERR_OK) {
        EdsDownloadCancel(m_directoryItem);
        if (area)
            area->journal().recordClosed(m_journalId);
        reportError(result);
        return true;
    }
    if (!area) {
        // Without a staging area the transfer cannot go anywhere.
        EdsDownloadCancel(m_directoryItem);
        reportStoreError(KorvelleErrorDomainName, TemporaryFolderErrorCode, LocalizedString("Temporary Download Folder Error"));
        return true;
    }
    TransferJournal &journal = area->journal();
    if (m_journalId.isEmpty())
        m_journalId = journal.recordRequest(model ? model->cameraName().toString() : QString(),
                                            QString::fromLatin1(info.szFileName), qint64(info.size), m_targetPath, cardCopy);

    const QString staged = chooseStagingPath(area, qint64(info.size), cardCopy);
    if (staged.isEmpty()) {
        // No room anywhere. A camera that keeps its own copy is told so; otherwise the
        // transfer is tried in the staging area all the same.
        if (cardCopy) {
            EdsDownloadCancel(m_directoryItem);
            journal.recordClosed(m_journalId);
            reportStoreError(OSStatusErrorDomainName, ENOSPC, LocalizedString("Picture No Room Error")
                                 .arg(QFileInfo(m_targetPath).fileName(), QFileInfo(m_targetPath).path(), area->folder()));
            return true;
        }
    }
    const QString stagedPath = staged.isEmpty() ? area->stagingPathFor(QFileInfo(m_targetPath).fileName()) : staged;
    removeRequestMark(area, qint64(info.size), cardCopy, stagedPath);
    m_finalPath = FilePlacement::nextFreePath(m_targetPath);
    qInfo("Downloading %s (%lld bytes) as %s", info.szFileName, qint64(info.size), qPrintable(m_finalPath));

    const QString announced = m_finalPath;
    notifyModel([announced](CameraModel *model) { model->imageDownloadingIsAboutToStart(announced); });
    // A staging file beside the target whose disk fills up or turns read-only goes on in this
    // process's staging area, on the disk of the support folder.
    StagingWriter writer(
        stagedPath,
        [&]() -> QString {
            return stagedPath.startsWith(area->folder() + QLatin1Char('/'))
                ? QString() : area->stagingPathFor(QFileInfo(m_targetPath).fileName());
        },
        [&](const QString &from, const QString &to) {
            qWarning("The disk of %s gave out; the picture goes on in %s", qPrintable(from), qPrintable(to));
            journal.recordMoved(m_journalId, from, to);
        });
    int writeError = writer.open();
    // On the disk before the first byte arrives: the file that takes the bytes, its inode and the
    // name it will get, so that a later start finds the picture at every step from here on.
    if (!writeError)
        journal.recordStaging(m_journalId, writer.path(), m_finalPath, writer.inode());
    result = writeError ? EDS_ERR_FILE_OPEN_ERROR : transfer(info.size, &writer, &writeError);
    if (result == EDS_ERR_OK)
        result = EdsDownloadComplete(m_directoryItem);
    else
        EdsDownloadCancel(m_directoryItem);

    if (result != EDS_ERR_OK) {
        const QString kept = writer.path();
        // Nothing arrived: nothing to keep. What did arrive stays for the next start, which
        // keeps it aside as incomplete.
        if (QFileInfo(kept).size() <= 0) {
            QFile::remove(kept);
            journal.recordClosed(m_journalId);
        } else {
            journal.recordIncomplete(m_journalId);
        }
        if (const int error = writeError ? writeError : localFileError(result)) {
            // The computer's disk failed, not the camera: say so in words.
            const QString file = QFileInfo(m_targetPath).fileName();
            const QString where = cardCopy ? LocalizedString("Picture Still On Card") : LocalizedString("Picture Lost Part Way");
            reportStoreError(OSStatusErrorDomainName, error, LocalizedString("Picture Write Failed Error")
                                 .arg(file, QFileInfo(kept).path(), systemMessage(error), where));
            return true;
        }
        reportError(result);
        return true;
    }
    finish(area, m_journalId, writer, qint64(info.size));
    return true;
}

void DownloadCommand::removeRequestMark(StagingArea *area, qint64 size, bool cardCopy, const QString &stagedPath) const
{
    // The empty file a request left beside the target while the journal could not be written.
    const QString mark = area->besideTargetPath(m_targetPath, size, cardCopy);
    if (mark != stagedPath && QFileInfo(mark).size() == 0)
        QFile::remove(mark);
}

EdsError DownloadCommand::transfer(EdsUInt64 size, StagingWriter *writer, int *writeError)
{
    // In pieces, each through the same block of memory into the staging file: a piece whose
    // write fails is still at hand to go on elsewhere, and no more than a piece is held in memory.
    const auto buffer = std::make_unique_for_overwrite<char[]>(TransferPieceBytes);
    m_size = size;
    m_done = 0;
    m_lastPercent = 0;
    do {
        m_piece = qMin<EdsUInt64>(TransferPieceBytes, size - m_done);
        EdsStreamRef stream = nullptr;
        EdsError result = EdsCreateMemoryStreamFromPointer(buffer.get(), m_piece, &stream);
        if (result == EDS_ERR_OK)
            result = EdsSetProgressCallback(stream, &DownloadCommand::progressCallback, kEdsProgressOption_Periodically, this);
        if (result == EDS_ERR_OK)
            result = EdsDownload(m_directoryItem, m_piece, stream);
        EdsVoid *bytes = nullptr;
        EdsUInt64 length = 0;
        if (result == EDS_ERR_OK)
            result = EdsGetLength(stream, &length);
        if (result == EDS_ERR_OK && length > 0)
            result = EdsGetPointer(stream, &bytes);
        if (result == EDS_ERR_OK && length > 0 && (*writeError = writer->write(static_cast<const char *>(bytes), qint64(length))))
            result = EDS_ERR_FILE_WRITE_ERROR;
        if (stream)
            EdsRelease(stream);
        if (result != EDS_ERR_OK)
            return result;
        m_done += m_piece;
    } while (m_done < size);
    if ((*writeError = writer->finish()))
        return EDS_ERR_FILE_WRITE_ERROR;
    return EDS_ERR_OK;
}

void DownloadCommand::finish(StagingArea *area, const QString &journalId, const StagingWriter &writer, qint64 size)
{
    TransferJournal &journal = area->journal();
    const QString name = QFileInfo(m_targetPath).fileName();
    const QString staged = writer.path();
    const QFileInfo stagedInfo(staged);
    // A file of another size than announced is not the picture: keep what arrived, report it.
    if (stagedInfo.size() != size) {
        journal.recordIncomplete(journalId);
        reportStoreError(KorvelleErrorDomainName, SizeMismatchErrorCode, LocalizedString("Picture Size Mismatch Error")
                             .arg(name).arg(stagedInfo.exists() ? stagedInfo.size() : 0).arg(size).arg(staged));
        return;
    }
    if (const int error = writer.moveError()) {
        // The library's disk gave out part way: the picture is whole in the staging area and
        // goes in once the library can take it.
        journal.recordKept(journalId);
        reportStoreError(OSStatusErrorDomainName, error, LocalizedString("Picture Store Failed Error")
                             .arg(name, QStringLiteral("writing"), QFileInfo(m_targetPath).path(), systemMessage(error), staged));
        return;
    }

    FilePlacement::Result placed;
    const QString folder = QFileInfo(m_finalPath).path();
    std::error_code code;
    if (folder.contains(QChar::ReplacementCharacter))
        placed = {{}, EILSEQ, QStringLiteral("naming the folder"), folder};   // not valid text: would be another folder
    else if (std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), code); code)
        placed = {{}, code.value(), QStringLiteral("creating the folder"), folder};
    else
        placed = FilePlacement::place(staged, m_finalPath, [&](const QString &candidate) {
            // The staging record named this rename already: a file beside its target keeps its
            // inode when renamed. Any other name, or a copy from another disk, is recorded first.
            if (candidate != m_finalPath || QFileInfo(staged).path() != QFileInfo(m_finalPath).path())
                journal.recordPlacing(journalId, candidate);
        });
    if (!placed.ok()) {
        // The library cannot take it now: the picture stays staged and is placed later.
        journal.recordKept(journalId);
        reportStoreError(OSStatusErrorDomainName, placed.error, LocalizedString("Picture Store Failed Error")
                             .arg(name, placed.operation, QFileInfo(m_targetPath).path(), systemMessage(placed.error), staged));
        return;
    }
    journal.recordClosed(journalId);
    if (placed.error)
        qWarning("Stored %s, but could not %s %s: %s", qPrintable(placed.path), qPrintable(placed.operation),
                 qPrintable(placed.failedPath), qPrintable(systemMessage(placed.error)));
    const QString storedPath = placed.path;
    qInfo("Stored %s", qPrintable(storedPath));
    notifyModel([storedPath](CameraModel *model) { model->imageDownloadingCompleted(storedPath); });
}

void DownloadCommand::reportStoreError(const QString &domain, qint64 code, const QString &text) const
{
    const Error error(domain, code, text);
    notifyModel([error](CameraModel *model) { model->notifyCommandExecutionError(error); });
}

EdsError DownloadCommand::progressCallback(EdsUInt32 percent, EdsVoid *context, EdsBool *outCancel)
{
    // At quit, once the wait for pictures in transfer is over, what is still running stops so
    // that the camera's thread can end; the journal keeps the transfer for the next start.
    if (outCancel)
        *outCancel = MainThread::isShuttingDown();
    static_cast<DownloadCommand *>(context)->reportProgress(percent);
    return EDS_ERR_OK;
}

void DownloadCommand::reportProgress(EdsUInt32 piecePercent)
{
    // The whole file's share, told in steps of five percent and at the end.
    constexpr EdsUInt32 Step = 5;
    const EdsUInt32 percent = m_size == 0 ? 100 : EdsUInt32((m_done + m_piece * qMin<EdsUInt32>(piecePercent, 100) / 100) * 100 / m_size);
    if (percent < m_lastPercent + Step && !(percent == 100 && m_lastPercent < 100))
        return;
    m_lastPercent = percent;
    const QVariantMap record{{QStringLiteral("percentage"), percent}, {QStringLiteral("imageFilePath"), m_finalPath}};
    // Queued in order with the transfer's other notices; the transfer never waits for the window.
    notifyModel([record](CameraModel *model) { model->imageDownloadingCompletedInPercent(record); });
}
