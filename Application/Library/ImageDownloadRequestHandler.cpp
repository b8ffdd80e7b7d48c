#include "ImageDownloadRequestHandler.h"

#include "LibraryContentModel.h"

#include <CameraCollection.h>
#include <CameraModel.h>
#include <KorvelleAssert.h>
#include <NotificationCenter.h>

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {
int requestCounter = 0;
} // namespace

ImageDownloadRequestHandler::ImageDownloadRequestHandler(CameraCollection *cameraCollection,
                                                         LibraryContentModel *libraryContentModel, QObject *parent)
    : QObject(parent)
    , m_cameraCollection(cameraCollection)
    , m_libraryContentModel(libraryContentModel)
{
}

void ImageDownloadRequestHandler::subscribe()
{
    NotificationCenter::defaultCenter().addObserver(
        CameraModelImageDownloadingRequestNotificationString, nullptr,
        [this](const Notification &notification) { imageDownloadingRequested(notification); }, this);
}

int ImageDownloadRequestHandler::numOfFileToDownload()
{
    return requestCounter;
}

void ImageDownloadRequestHandler::setNumOfFileToDownload(int count)
{
    requestCounter = count;
}

void ImageDownloadRequestHandler::imageDownloadingRequested(const Notification &notification)
{
    KORVELLE_PARAMETER_ASSERT(m_cameraCollection && m_libraryContentModel);
    const auto item = notification.userInfo.value(CameraModelImageDownloadingRequestNotificationEdsDirectoryItemString)
                          .value<EdsBaseRef>();
    KORVELLE_PARAMETER_ASSERT(item);
    const std::shared_ptr<CameraModel> camera = m_cameraCollection->activeCamera();
    if (!camera) {
        // The camera went away between its offer and now; the file stays on its card.
        EdsDownloadCancel(item);
        emit errorOccurred(Error::errorWithCanonSDKError(EDS_ERR_DEVICE_NOT_FOUND));
        return;
    }

    const QString extension = QFileInfo(camera->getDirectoryItemPath(item)).suffix();
    if (requestCounter == 0)
        requestCounter = camera->numOfImageFilesForEachShot();

    QString targetPath = m_libraryContentModel->generateNextImagePathWithoutExtension();
    if (!extension.isEmpty())
        targetPath += QLatin1Char('.') + extension;

    std::error_code code;
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(targetPath).path()).toStdString(), code);
    if (code) {
        camera->cancelDownloadImage(item);
        emit errorOccurred(Error::errorWithOSStatus(code.value()));
        return;
    }

    camera->downloadImage(item, targetPath);
    emit downloadQueued(targetPath);
    if (--requestCounter <= 0) {
        requestCounter = 0;
        if (m_libraryContentModel->isSequentialCounter())
            m_libraryContentModel->setSequentialCounterValue(m_libraryContentModel->sequentialCounterValue() + 1);
    }
}
