#pragma once

#include "Core/CameraDevice.h"
#include "GPhoto2Worker.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <memory>

struct _Camera;
struct _GPContext;
struct _CameraWidget;

// A camera reached through libgphoto2 (USB or PTP/IP). Every libgphoto2 call runs on the
// camera's own worker thread; the library's calls hand their work to it and wait, so they block
// for as long as the camera takes to answer. Between calls the worker waits for the camera's
// events: a new file becomes a transfer request, a changed setting the property events. Once a
// call finds the camera unreachable, the camera counts as gone: it posts the shutdown event and
// tells its backend, which cuts the library's reference off.
class GPhoto2Camera : public CameraDevice
{
public:
    // `model` is libgphoto2's name for the camera ("Canon EOS (WLAN)" for a network port).
    GPhoto2Camera(QString port, QString model, std::function<void()> goneHandler);
    ~GPhoto2Camera() override;

    // Opens the connection (on the worker); EDS_ERR_OK when the camera answered.
    EdsError connect();
    // libgphoto2 loads and unloads its drivers through libltdl, whose module list is shared by
    // the whole process and not locked: opening, closing and detecting cameras on different
    // threads (and loading the driver lists) take this lock.
    static std::mutex &driverMutex();
    QString port() const { return m_port; }
    bool isGone() const { return m_gone; }
    // The camera disappeared without a call noticing: as when a call finds it unreachable.
    void markUnplugged() { markCameraGone(); }

    EdsError deviceInfo(EdsDeviceInfo *info) const override;
    EdsError openSession() override;
    EdsError closeSession() override;
    EdsError setCapacity(const EdsCapacity &capacity) override;
    EdsError propertySize(EdsPropertyID id, EdsDataType *type, EdsUInt32 *size) const override;
    EdsError propertyData(EdsPropertyID id, EdsUInt32 size, void *data) const override;
    EdsError setPropertyData(EdsPropertyID id, EdsUInt32 size, const void *data) override;
    EdsError propertyDesc(EdsPropertyID id, EdsPropertyDesc *desc) const override;
    EdsError sendCommand(EdsCameraCommand command, EdsInt32 parameter) override;
    EdsError sendStatusCommand(EdsCameraStatusCommand command) override;
    EdsError downloadEvfImage(EvfImageObject &image) override;

private:
    struct Reading
    {
        EdsError error = EDS_ERR_OK;
        EdsInt32 value = 0;
        QList<EdsInt32> allowed;
        bool writable = false;
    };

    void sessionEndedByUnbind() override;
    // EDS_ERR_OK while a session is open.
    EdsError sessionError() const;
    // Runs `job` on the worker; its result, or EDS_ERR_COMM_DISCONNECTED once the camera is gone.
    EdsError onWorker(const std::function<EdsError()> &job) const;
    // Worker only: what a libgphoto2 result means; marks the camera gone when it was unreachable.
    EdsError checked(int result) const;
    void markCameraGone() const;

    // Worker only.
    Reading readProperty(EdsPropertyID id) const;
    // The focus points the body reports; EDS_ERR_MISSING_SUBCOMPONENT when it reports none.
    EdsError readFocusInfo(EdsFocusInfo *info) const;
    // The setting `name` (freed by the caller); EDS_ERR_NOT_SUPPORTED when the body has none.
    EdsError readWidget(const char *name, _CameraWidget **widget) const;
    EdsError writeWidget(const char *name, const std::function<int(_CameraWidget *)> &setValue);
    EdsError writeText(const char *name, const QString &text);
    EdsError writeToggle(const char *name, int value);
    EdsError writeProperty(EdsPropertyID id, EdsInt32 value);
    EdsError writeSaveTo(EdsInt32 value);
    // Reads every carried property and posts the events of what changed since the last look.
    void refreshProperties(bool postEvents);
    GPhoto2Worker::Next waitForEvent();
    // `offeredName`: the camera's name for a picture libgphoto2 calls `name` (may be empty).
    void fileAdded(const QString &folder, const QString &name, const QString &offeredName);
    // The whole file; EDS_ERR_FILE_READ_ERROR when other than `expectedSize` bytes came (-1: not known).
    EdsError readFile(const QByteArray &folder, const QByteArray &name, qint64 expectedSize, QByteArray *bytes) const;
    void postPropertyEvent(EdsPropertyEvent event, EdsPropertyID id) const;
    void postStateEvent(EdsStateEvent event, EdsUInt32 parameter) const;

    const QString m_port;
    const QString m_model;
    const std::function<void()> m_goneHandler;
    QString m_description; // written by connect() only, before the camera is listed
    _GPContext *m_context = nullptr;
    _Camera *m_camera = nullptr;
    mutable std::atomic<bool> m_gone = false;
    std::atomic<bool> m_sessionOpen = false;
    mutable std::unique_ptr<GPhoto2Worker> m_worker;

    // Worker only.
    QHash<EdsPropertyID, Reading> m_lastReadings;
    bool m_propertiesChanged = false;
    EdsInt32 m_saveTo = kEdsSaveTo_Camera;
    EdsUInt32 m_zoom = kEdsEvfZoom_Fit;
    EdsPoint m_zoomPosition{};
    bool m_bulbOpen = false;
    QElapsedTimer m_bulbTimer;
    int m_bulbSecondsReported = 0;
    EdsUInt32 m_nextGroupId = 1;
};
