#include "DownloadCommand.h"

#include "CameraModel.h"
#include "MainThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    return QDir(CameraModel::tempDownloadPath()).filePath(QFileInfo(m_targetPath).fileName());
}

bool DownloadCommand::execute()
{
    const QString intermediatePath = intermediateFilePath();
    EdsStreamRef stream = nullptr;

    EdsDirectoryItemInfo info{};
    EdsError result = EdsGetDirectoryItemInfo(m_directoryItem, &info);
    if (result != EDS_ERR_OK) {
        EdsDownloadCancel(m_directoryItem);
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

    QFile intermediate(intermediatePath);
    if (QFileInfo(intermediatePath).isReadable() && intermediate.rename(m_targetPath)) {
        const QString target = m_targetPath;
        notifyModel([target](CameraModel *model) { model->imageDownloadingCompleted(target); });
    }
    return true;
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
