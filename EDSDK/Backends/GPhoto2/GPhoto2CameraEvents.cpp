// The event loop of GPhoto2Camera: new files become transfer requests, changed settings
// property events, an open bulb exposure reports its seconds.
#include "GPhoto2Camera.h"

#include "Core/CameraObject.h"
#include "Core/DirectoryItemObject.h"
#include "TimeSource.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gphoto2/gphoto2.h>

#include <cstdlib>

namespace {

constexpr int EventWaitMilliseconds = 20;
constexpr EdsUInt32 RawFormat = 0xB103;  // CR2
constexpr EdsUInt32 JpegFormat = 0x3801; // EXIF/JPEG

} // namespace

bool GPhoto2Camera::waitForEvent()
{
    if (!m_sessionOpen || m_gone || !m_camera)
        return false;
    CameraEventType type = GP_EVENT_TIMEOUT;
    void *data = nullptr;
    const int result = gp_camera_wait_for_event(m_camera, EventWaitMilliseconds, &type, &data, m_context);
    if (result < GP_OK) {
        checked(result);
        return !m_gone;
    }
    switch (type) {
    case GP_EVENT_FILE_ADDED: {
        const auto *path = static_cast<CameraFilePath *>(data);
        fileAdded(QString::fromUtf8(path->folder), QString::fromUtf8(path->name));
        break;
    }
    case GP_EVENT_UNKNOWN:
        // EOS bodies announce every changed setting ("PTP Property d101 changed ...").
        if (data && QString::fromUtf8(static_cast<const char *>(data)).contains(QLatin1String("Property")))
            m_propertiesChanged = true;
        break;
    case GP_EVENT_TIMEOUT:
        if (m_propertiesChanged) {
            m_propertiesChanged = false;
            refreshProperties(true);
        }
        break;
    default:
        break;
    }
    free(data);
    if (m_bulbOpen) {
        const int seconds = int(m_bulbTimer.nsecsElapsed() / 1e9 / TimeSource::scale());
        while (m_bulbSecondsReported < seconds)
            postStateEvent(kEdsStateEvent_BulbExposureTime, EdsUInt32(++m_bulbSecondsReported));
    }
    return !m_gone;
}

void GPhoto2Camera::fileAdded(const QString &folder, const QString &name)
{
    if (!m_sessionOpen || !(m_saveTo & kEdsSaveTo_Host))
        return; // the picture stays on the card
    CameraFileInfo info{};
    const QByteArray folderBytes = folder.toUtf8();
    const QByteArray nameBytes = name.toUtf8();
    if (checked(gp_camera_file_get_info(m_camera, folderBytes.constData(), nameBytes.constData(), &info, m_context)))
        return;
    const qint64 expectedSize = (info.file.fields & GP_FILE_INFO_SIZE) ? qint64(info.file.size) : -1;
    const auto dateTime = EdsUInt32((info.file.fields & GP_FILE_INFO_MTIME) ? info.file.mtime : TimeSource::now().toSecsSinceEpoch());
    const QString suffix = QFileInfo(name).suffix().toUpper();
    const EdsUInt32 format = (suffix == QLatin1String("CR2") || suffix == QLatin1String("CR3")) ? RawFormat : JpegFormat;
    // The files of one shot share the number in their name.
    const auto number = QRegularExpression(QStringLiteral("(\\d+)\\.[^.]*$")).match(name);
    const EdsUInt32 groupId = number.hasMatch() ? number.captured(1).toUInt() : m_nextGroupId++;

    const std::weak_ptr<GPhoto2Camera> self = std::static_pointer_cast<GPhoto2Camera>(shared_from_this());
    auto fetch = [self, folderBytes, nameBytes, expectedSize](QByteArray *bytes) -> EdsError {
        const auto camera = self.lock();
        if (!camera)
            return EDS_ERR_COMM_DISCONNECTED;
        return camera->onWorker([&]() -> EdsError {
            CameraFile *file = nullptr;
            gp_file_new(&file);
            EdsError error = camera->checked(gp_camera_file_get(camera->m_camera, folderBytes.constData(),
                                                                nameBytes.constData(), GP_FILE_TYPE_NORMAL, file,
                                                                camera->m_context));
            if (!error) {
                const char *data = nullptr;
                unsigned long size = 0;
                gp_file_get_data_and_size(file, &data, &size);
                *bytes = QByteArray(data, qsizetype(size));
                // A transfer counts only when every byte the camera announced arrived.
                if (expectedSize >= 0 && bytes->size() != expectedSize)
                    error = EDS_ERR_FILE_READ_ERROR;
            }
            gp_file_unref(file);
            return error;
        });
    };
    auto item = std::make_shared<DirectoryItemObject>(weak_from_this(), name, format, groupId, dateTime, std::move(fetch));
    if (m_saveTo == kEdsSaveTo_Host) {
        // Waiting in the camera's memory only: freed once the file is safe on the computer.
        item->setFinishHandler([self, folderBytes, nameBytes](bool completed) {
            const auto camera = self.lock();
            if (!completed || !camera || camera->m_gone)
                return;
            // The worker runs its jobs before the camera is destroyed, so the job needs no reference.
            camera->m_worker->post([camera = camera.get(), folderBytes, nameBytes] {
                if (camera->m_camera && !camera->m_gone)
                    camera->checked(gp_camera_file_delete(camera->m_camera, folderBytes.constData(),
                                                          nameBytes.constData(), camera->m_context));
            });
        });
    }
    if (const EdsBaseRef reference = boundReference())
        CameraObject::postObjectEvent(reference, kEdsObjectEvent_DirItemRequestTransfer, item);
}
