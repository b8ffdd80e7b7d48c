// CameraModel: pictures offered by the camera, their transfer and where the camera stores them.
#include "CameraModel.h"

#include "AppPaths.h"
#include "Commands/BarrierCommand.h"
#include "Commands/DownloadCommand.h"
#include "KorvelleAssert.h"
#include "NotificationCenter.h"
#include "StagingArea.h"
#include "ValueTransformerRegistry.h"
#include "ValueTables/ImageQualityTransformer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

const QString CameraModelImageDownloadingRequestNotificationString = QStringLiteral("CameraModelImageDownloadingRequestNotification");
const QString CameraModelImageDownloadingRequestNotificationEdsDirectoryItemString = QStringLiteral("edsDirectoryItem");
const QString CameraModelImageDownloadingCancelNotificationString = QStringLiteral("CameraModelImageDownloadingCancelNotification");
const QString CameraModelImageDownloadingProgressNotificationString = QStringLiteral("CameraModelImageDownloadingProgressNotification");
const QString CameraModelImageDownloadingProgressNotificationFileNameString = QStringLiteral("fileName");
const QString CameraModelImageDownloadingProgressNotificationPercentCompletedString = QStringLiteral("PercentCompleted");
const QString CameraModelImageDownloadingCompletedNotificationString = QStringLiteral("CameraModelImageDownloadingCompletedNotification");
const QString CameraModelImageDownloadingCompletedNotificationFileNameString = QStringLiteral("fileName");
const QString CameraModelMovieRecordingCompletedNotificationString = QStringLiteral("CameraModelMovieRecordingCompletedNotification");
const QString CameraModelMovieRecordingCompletedNotificationFileNameString = QStringLiteral("CameraModelMovieRecordingCompletedNotificationFileName");

namespace {
enum ImageDownloadDestination { DestinationCamera = 1, DestinationHost = 2, DestinationBoth = 3, DestinationUnknown = 4 };
}

QString CameraModel::tempDownloadPath()
{
    const QString support = AppPaths::applicationSupportDirectory();
    if (support.isEmpty())
        return {};
    const QString path = QDir(support).filePath(QStringLiteral("tempDownload"));
    QDir().mkpath(path);
    return path;
}

int CameraModel::ImageDownloadDestinationFromEdsValue(EdsInt32 value)
{
    return value >= DestinationCamera && value <= DestinationBoth ? value : DestinationUnknown;
}

EdsInt32 CameraModel::EdsValueFromImageDownloadDestination(int destination)
{
    return destination >= DestinationCamera && destination <= DestinationBoth ? destination : DestinationHost;
}

void CameraModel::setImageDownloadDestination(int destination)
{
    if (destination == m_imageDownloadDestination)
        return;
    m_imageDownloadDestination = destination;
    emit imageDownloadDestinationChanged();
    setProperty(kEdsPropID_SaveTo, EdsValueFromImageDownloadDestination(destination));
    // Until the write has run, reads of the save target that were queued before it report the
    // old value; the write's own change event reads it again afterwards.
    ++m_saveTargetWritesInFlight;
    postCommand(std::make_shared<BarrierCommand>(shared_from_this(), [this, session = sessionGeneration()] {
        if (session == sessionGeneration() && m_saveTargetWritesInFlight > 0)
            --m_saveTargetWritesInFlight;
    }));
}

void CameraModel::imageDownloadDestinationReported(int destination)
{
    if (m_saveTargetWritesInFlight == 0)
        setImageDownloadDestination(destination);
}

int CameraModel::numOfImageFilesForEachShot() const
{
    // No quality known yet counts as a raw file and a JPEG, as a code without a row does.
    static const ImageQualityTransformer table;
    const QVariant quality = imageQuality();
    return quality.isValid() ? table.imageFilesPerShot(BaseTransformer::Code(quality.toLongLong())) : 2;
}

void CameraModel::handleImageDownloadingRequested(EdsDirectoryItemRef item)
{
    ++m_picturesOffered;
    setIsImageCaptureInProgress(false);
    // Observers that keep the item beyond this call take their own reference (a DownloadCommand does).
    NotificationCenter::defaultCenter().post(
        CameraModelImageDownloadingRequestNotificationString, this,
        {{CameraModelImageDownloadingRequestNotificationEdsDirectoryItemString, QVariant::fromValue(item)}});
}

QString CameraModel::getDirectoryItemPath(EdsDirectoryItemRef item)
{
    EdsDirectoryItemInfo info{};
    const EdsError result = EdsGetDirectoryItemInfo(item, &info);
    if (result != EDS_ERR_OK) {
        handleError(Error::errorWithCanonSDKError(result));
        return {};
    }
    info.szFileName[sizeof info.szFileName - 1] = '\0';
    return QFile::decodeName(info.szFileName);
}

void CameraModel::downloadImage(EdsDirectoryItemRef item, const QString &targetPath)
{
    KORVELLE_PARAMETER_ASSERT(item);
    // Recorded before anything else happens to it, so that a transfer cut short is finished or
    // reported at the next start. A target folder that is missing does not stop the transfer:
    // the picture is then kept in the staging area until the library can take it.
    QString journalId;
    if (StagingArea *area = StagingArea::current()) {
        EdsDirectoryItemInfo info{};
        if (EdsGetDirectoryItemInfo(item, &info) == EDS_ERR_OK) {
            info.szFileName[sizeof info.szFileName - 1] = '\0';
            const bool cardCopy = imageDownloadDestination() == DestinationBoth;
            journalId = area->journal().recordRequest(cameraName().toString(), QFile::decodeName(info.szFileName),
                                                      qint64(info.size), targetPath, cardCopy);
            // An empty staging file beside the target until the transfer begins: where the journal
            // could not be written or was damaged, it still tells the next start of the request.
            const int fd = ::open(QFile::encodeName(area->besideTargetPath(targetPath, qint64(info.size), cardCopy)).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
    postCommand(std::make_shared<DownloadCommand>(shared_from_this(), item, targetPath, journalId));
}

void CameraModel::cancelDownloadImage(EdsDirectoryItemRef item)
{
    EdsDownloadCancel(item);
    NotificationCenter::defaultCenter().post(CameraModelImageDownloadingCancelNotificationString, this);
}

void CameraModel::imageDownloadingIsAboutToStart(const QString &path)
{
    NotificationCenter::defaultCenter().post(CameraModelImageDownloadingProgressNotificationString, this,
                                             {{CameraModelImageDownloadingProgressNotificationFileNameString, path},
                                              {CameraModelImageDownloadingProgressNotificationPercentCompletedString, 0}});
}

void CameraModel::imageDownloadingCompletedInPercent(const QVariantMap &record)
{
    NotificationCenter::defaultCenter().post(
        CameraModelImageDownloadingProgressNotificationString, this,
        {{CameraModelImageDownloadingProgressNotificationFileNameString, record.value(QStringLiteral("imageFilePath"))},
         {CameraModelImageDownloadingProgressNotificationPercentCompletedString, record.value(QStringLiteral("percentage"))}});
}

void CameraModel::imageDownloadingCompleted(const QString &path)
{
    NotificationCenter::defaultCenter().post(CameraModelImageDownloadingCompletedNotificationString, this,
                                             {{CameraModelImageDownloadingCompletedNotificationFileNameString, path}});
}
