#pragma once

#include "Core/CameraBackend.h"

#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class GPhoto2Camera;

// The cameras that libgphoto2 reaches: those its autodetection finds on USB, or the one at a
// named port ("usb:001,005", "ptpip:127.0.0.1", "ptpip:127.0.0.1:15740"). While the library is
// initialised a watcher thread looks for them every second: a camera that appears gives the
// camera-added callback, one that disappears (or stops answering) its shutdown event, and a camera
// that comes back is found again.
class GPhoto2Backend : public CameraBackend
{
public:
    // An empty port means every camera that autodetection finds. The backend serves the library
    // from its construction to its destruction.
    explicit GPhoto2Backend(QString port = {});
    ~GPhoto2Backend() override;

    QString port() const { return m_port; }
    QList<std::shared_ptr<CameraDevice>> attachedDevices() const override;
    void libraryStarted() override;
    void libraryStopped() override;

    // The ports of the cameras that autodetection finds now, with libgphoto2's model names.
    // Blocks while libgphoto2 looks (a second or so).
    struct Found
    {
        QString model;
        QString port;
    };
    static QList<Found> autodetect();

private:
    void watch();
    void lookOnce();
    void removeGoneCameras();

    const QString m_port;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<std::shared_ptr<GPhoto2Camera>> m_cameras;
    bool m_stopping = false;
    bool m_cameraWentAway = false;
    std::thread m_watcher;
};
