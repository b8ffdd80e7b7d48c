#pragma once

#include <Error.h>
#include <Notification.h>

#include <QObject>

class CameraCollection;
class LibraryContentModel;

// Answers the camera's offers of new pictures ("CameraModelImageDownloadingRequestNotification"):
// names the file from the library's templates, creates its folder and queues the transfer on
// the active camera. All files of one shot (a raw file and its JPEG) are named from the same
// counter value; a sequential counter advances once per shot. Main thread only.
class ImageDownloadRequestHandler : public QObject
{
    Q_OBJECT
public:
    ImageDownloadRequestHandler(CameraCollection *cameraCollection, LibraryContentModel *libraryContentModel,
                                QObject *parent = nullptr);

    // Starts answering requests (the subscription ends with the handler).
    void subscribe();
    void imageDownloadingRequested(const Notification &notification);

    // Files still expected from the current shot; one counter for the whole process.
    static int numOfFileToDownload();
    static void setNumOfFileToDownload(int count);

signals:
    // The transfer was queued to `targetPath`.
    void downloadQueued(const QString &targetPath);
    // The target's folder could not be created (the transfer was cancelled on the camera), or no
    // camera was there to transfer from. The application shows it in the main window.
    void errorOccurred(const Error &error);

private:
    CameraCollection *m_cameraCollection;
    LibraryContentModel *m_libraryContentModel;
};
