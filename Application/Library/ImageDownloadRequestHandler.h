#pragma once

#include "TemporaryDownloadRecovery.h"

#include <Error.h>
#include <Notification.h>

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

class CameraCollection;
class CameraModel;
class LibraryContentModel;

// Answers the camera's offers of new pictures ("CameraModelImageDownloadingRequestNotification"):
// names the file from the library's templates, creates its folder and queues the transfer on
// the active camera. All files of one shot (a raw file and its JPEG) get the same name with
// their own extensions, whatever order they come in and however late the second one comes: a
// file whose camera name has the stem of the shot's first one (IMG_1234.CR2, IMG_1234.JPG) and
// an extension not stored yet for that shot goes beside it. A sequential counter advances once
// per shot. Main thread only.
class ImageDownloadRequestHandler : public QObject
{
    Q_OBJECT
public:
    ImageDownloadRequestHandler(CameraCollection *cameraCollection, LibraryContentModel *libraryContentModel,
                                QObject *parent = nullptr);

    // Starts answering requests (the subscription ends with the handler).
    void subscribe();
    void imageDownloadingRequested(const Notification &notification);

    // Places the pictures the library could not take before, if it can take them now (at each
    // request, when the library changes, and every half minute while any wait).
    TemporaryDownloadRecovery::Result placeKeptPictures();
    // `path` with each name below `libraryPath` cut to the file system's limit.
    static QString fitToNameLimits(const QString &libraryPath, const QString &path);
    // The extension a picture is stored under. For a known object format (JPEG, CR2, CR3, MOV,
    // MP4) the format's own, in the camera's spelling when its name carries it; otherwise the
    // camera's when it is short and plain (one to five letters and digits), else none. A name
    // cut short or with an odd ending never decides it.
    static QString storedExtension(const QString &cameraFileName, quint32 objectFormat);

    // Files of the shots fired (presses, and bulb exposures once their shutter opened) and meant
    // for the computer that the camera has not offered yet.
    static int filesAwaitedFromCamera(int filesPerShot);

    // Files still expected from the current shot; one counter for the whole process.
    static int numOfFileToDownload();
    static void setNumOfFileToDownload(int count);

signals:
    // A picture kept in the staging area is now in the library at `path`.
    void keptPicturePlaced(const QString &path);
    // The transfer was queued to `targetPath`.
    void downloadQueued(const QString &targetPath);
    // The library's folder name is not valid text (the picture is kept in the staging area), or
    // no camera was there to transfer from. The application shows it in the main window.
    void errorOccurred(const Error &error);

private:
    // The shot whose files are being stored: its camera, the camera's name stem and group of its
    // first file, the path its files get (without extension) and the extensions stored so far.
    struct ShotFiles
    {
        std::weak_ptr<CameraModel> camera;
        QString cameraStem;
        quint32 group = 0;
        QString pathWithoutExtension;
        QStringList extensions;

        bool isSameShot(const QString &stem, quint32 otherGroup) const;
    };
    void finishShot();

    ShotFiles m_shot;
    CameraCollection *m_cameraCollection;
    LibraryContentModel *m_libraryContentModel;
    QTimer m_keptPicturesTimer;
};
