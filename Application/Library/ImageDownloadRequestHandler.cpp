#include "ImageDownloadRequestHandler.h"

#include "LibraryContentModel.h"

#include <FilePlacement.h>
#include <Localization.h>

#include <CameraCollection.h>
#include <CameraModel.h>
#include <Commands/BulbShootingStartCommand.h>
#include <Commands/PressShutterButtonCommand.h>
#include <KorvelleAssert.h>
#include <NotificationCenter.h>
#include <StagingArea.h>
#include <TimeSource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {
// How often pictures the library could not take are tried again.
constexpr double KeptPicturesRetrySeconds = 30;

int requestCounter = 0;
// Shots fired whose files have not all been offered yet (main thread).
int shotsAwaited = 0;
} // namespace

ImageDownloadRequestHandler::ImageDownloadRequestHandler(CameraCollection *cameraCollection,
                                                         LibraryContentModel *libraryContentModel, QObject *parent)
    : QObject(parent)
    , m_cameraCollection(cameraCollection)
    , m_libraryContentModel(libraryContentModel)
{
    shotsAwaited = 0;   // one handler per run of the application
    m_keptPicturesTimer.setInterval(TimeSource::realMilliseconds(KeptPicturesRetrySeconds));
    connect(&m_keptPicturesTimer, &QTimer::timeout, this, [this] {
        // A full or read-only library disk may have room again without anyone saying so.
        StagingArea *area = StagingArea::current();
        const QList<TransferJournal::Entry> open = area ? area->journal().openEntries() : QList<TransferJournal::Entry>();
        if (std::any_of(open.cbegin(), open.cend(), [](const TransferJournal::Entry &entry) { return entry.kept; }))
            placeKeptPictures();
    });
}

void ImageDownloadRequestHandler::subscribe()
{
    NotificationCenter::defaultCenter().addObserver(
        CameraModelImageDownloadingRequestNotificationString, nullptr,
        [this](const Notification &notification) { imageDownloadingRequested(notification); }, this);
    // A shot is fired when the shutter opens: a press, or the start of a bulb exposure (its
    // picture comes once the exposure ends). Only shots that come to the computer are awaited.
    for (const QString &fired : {ImageCaptureDidStartNotificationName, BulbShootingDidStartNotificationName}) {
        NotificationCenter::defaultCenter().addObserver(fired, nullptr, [this, fired](const Notification &notification) {
            const std::shared_ptr<CameraModel> camera = m_cameraCollection->activeCamera();
            if (!camera || camera->imageDownloadDestination() == 1)
                return;
            // A fast camera may have offered the shot's files before the press's notice came:
            // a shot already complete is not awaited any more.
            const auto *press = static_cast<const PressShutterButtonCommand *>(notification.sender);
            if (fired == ImageCaptureDidStartNotificationName && press && press->pictureOfferedSincePress()
                && requestCounter == 0)
                return;
            ++shotsAwaited;
        }, this);
    }
    m_keptPicturesTimer.start();
}

int ImageDownloadRequestHandler::filesAwaitedFromCamera(int filesPerShot)
{
    // The shot under way has already offered some of its files.
    return qMax(0, shotsAwaited * filesPerShot - (requestCounter > 0 ? filesPerShot - requestCounter : 0));
}

int ImageDownloadRequestHandler::numOfFileToDownload()
{
    return requestCounter;
}

void ImageDownloadRequestHandler::setNumOfFileToDownload(int count)
{
    requestCounter = count;
}

QString ImageDownloadRequestHandler::fitToNameLimits(const QString &libraryPath, const QString &path)
{
    // Each name below the library is cut to what the file system allows.
    const QString root = QDir::cleanPath(libraryPath);
    if (!path.startsWith(root + QLatin1Char('/')))
        return FilePlacement::fitNameToLimit(path);
    const int limit = FilePlacement::nameLimit(root + QLatin1Char('/'));
    QStringList parts = path.mid(root.size() + 1).split(QLatin1Char('/'));
    for (QString &part : parts)
        part = FilePlacement::fitComponentToLimit(part, limit);
    return root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString ImageDownloadRequestHandler::storedExtension(const QString &cameraFileName, quint32 objectFormat)
{
    const qsizetype dot = cameraFileName.lastIndexOf(QLatin1Char('.'));
    const QString given = dot > 0 ? cameraFileName.mid(dot + 1) : QString();
    QStringList forFormat;
    switch (objectFormat) {
    case 0x3801: forFormat = {QStringLiteral("JPG"), QStringLiteral("JPEG")}; break;   // EXIF/JPEG
    case 0xB103: forFormat = {QStringLiteral("CR2")}; break;
    case 0xB108: forFormat = {QStringLiteral("CR3")}; break;
    case 0x300D: forFormat = {QStringLiteral("MOV")}; break;                          // QuickTime
    case 0xB982: forFormat = {QStringLiteral("MP4")}; break;
    default: break;
    }
    // A known format keeps the camera's spelling of its own extension, and only that.
    if (!forFormat.isEmpty())
        return forFormat.contains(given, Qt::CaseInsensitive) ? given : forFormat.first();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    return plain.match(given).hasMatch() ? given : QString();
}

TemporaryDownloadRecovery::Result ImageDownloadRequestHandler::placeKeptPictures()
{
    const auto result = TemporaryDownloadRecovery::placeKeptPictures(m_libraryContentModel->libraryPath());
    for (const QString &path : result.placedPaths)
        emit keptPicturePlaced(path);
    return result;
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

    EdsDirectoryItemInfo info{};
    if (EdsGetDirectoryItemInfo(item, &info) != EDS_ERR_OK)
        info = {};
    const QString cameraFileName = QString::fromUtf8(info.szFileName, qstrnlen(info.szFileName, sizeof info.szFileName));
    const QString extension = storedExtension(cameraFileName, info.format);
    const qsizetype dot = cameraFileName.lastIndexOf(QLatin1Char('.'));
    const QString cameraStem = dot > 0 ? cameraFileName.left(dot) : cameraFileName;

    // Pictures the library could not take before go in first, if it can take them now.
    placeKeptPictures();

    // The other file of the shot under way goes beside the first one, even when that one is in
    // the library already (which would otherwise move this one on to the next free number).
    const bool partner = !m_shot.pathWithoutExtension.isEmpty() && m_shot.camera.lock() == camera
                         && m_shot.isSameShot(cameraStem, info.groupID)
                         && !m_shot.extensions.contains(extension, Qt::CaseInsensitive);
    if (!partner) {
        // A file of another shot while this one still waits for a file: that file is not coming.
        if (requestCounter > 0 && !m_shot.pathWithoutExtension.isEmpty()
            && (!m_shot.cameraStem.isEmpty() || m_shot.group != 0))
            finishShot();
        if (requestCounter == 0)
            requestCounter = camera->numOfImageFilesForEachShot();
        m_shot = {camera, cameraStem, info.groupID, m_libraryContentModel->generateNextImagePathWithoutExtension(), {}};
    }
    m_shot.extensions.append(extension);

    QString targetPath = m_shot.pathWithoutExtension;
    if (!extension.isEmpty())
        targetPath += QLatin1Char('.') + extension;
    targetPath = fitToNameLimits(m_libraryContentModel->libraryPath(), targetPath);

    if (targetPath.contains(QChar::ReplacementCharacter)) {
        // A name that is not valid text would be written as another folder: the picture is
        // kept in the staging area instead, and the user is asked for another folder.
        emit errorOccurred(Error(OSStatusErrorDomainName, EILSEQ,
                                 LocalizedString("Library Path Not Text Error").arg(m_libraryContentModel->libraryPath())));
    } else {
        // A folder that cannot be made does not stop the transfer: the picture then stays in
        // the staging area and the transfer's report says where and why.
        std::error_code code;
        std::filesystem::create_directories(QFile::encodeName(QFileInfo(targetPath).path()).toStdString(), code);
    }

    camera->downloadImage(item, targetPath);
    emit downloadQueued(targetPath);
    // A partner that comes after its shot was counted complete (the camera sends more files
    // than its quality setting says) counts nothing.
    if (requestCounter > 0 && --requestCounter == 0)
        finishShot();
}

bool ImageDownloadRequestHandler::ShotFiles::isSameShot(const QString &stem, quint32 otherGroup) const
{
    // The camera's name decides where both have one; otherwise the camera's group of the shot.
    if (!cameraStem.isEmpty() && !stem.isEmpty())
        return cameraStem.compare(stem, Qt::CaseInsensitive) == 0;
    return group != 0 && group == otherGroup;
}

void ImageDownloadRequestHandler::finishShot()
{
    requestCounter = 0;
    shotsAwaited = qMax(0, shotsAwaited - 1);
    if (m_libraryContentModel->isSequentialCounter())
        m_libraryContentModel->setSequentialCounterValue(m_libraryContentModel->sequentialCounterValue() + 1);
}
