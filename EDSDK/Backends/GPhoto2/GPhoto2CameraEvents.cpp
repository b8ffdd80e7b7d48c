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
#include <cstring>
#include <limits>

namespace {

// One look at what the camera has to tell, without waiting: the worker waits between looks, where
// a job that comes ends the wait.
constexpr int EventWaitMilliseconds = 0;
constexpr EdsUInt32 RawFormat = 0xB103;  // CR2
constexpr EdsUInt32 JpegFormat = 0x3801; // EXIF/JPEG

// libgphoto2 reads a picture that the camera hands over from its memory inside its event wait,
// before it tells of it, and then names it "capt0000.jpg". Only its debug log names the picture
// the camera offered, on the thread that waits.
thread_local QString pictureOnItsWay;

void notePictureOnItsWay(GPLogLevel, const char *, const char *message, void *)
{
    static const char Announcement[] = "Found new object! OID ";
    static const char NameMark[] = ", name ";
    if (std::strncmp(message, Announcement, sizeof Announcement - 1) != 0)
        return;
    if (const char *name = std::strstr(message, NameMark))
        pictureOnItsWay = QString::fromUtf8(name + sizeof NameMark - 1).trimmed();
}

void listenForPicturesOnTheirWay()
{
    static const int listener = gp_log_add_func(GP_LOG_DEBUG, notePictureOnItsWay, nullptr);
    Q_UNUSED(listener);
}

} // namespace

// libgphoto2 2.5 builds a hex dump of every byte it moves for its data log level whether anyone
// listens or not, and with a listener at any level also formats it into the message: a 50 MB raw
// file then costs most of a second. Korvelle never listens at that level, so the library's calls
// come here instead (a definition in the program takes precedence over the library's).
extern "C" __attribute__((visibility("default"))) void gp_log_data(const char *, const char *, unsigned int,
                                                                   const char *, ...)
{
}

GPhoto2Worker::Next GPhoto2Camera::waitForEvent()
{
    using Next = GPhoto2Worker::Next;
    if (!m_sessionOpen || m_gone || !m_camera)
        return Next::Never;
    listenForPicturesOnTheirWay();
    CameraEventType type = GP_EVENT_TIMEOUT;
    void *data = nullptr;
    pictureOnItsWay.clear();
    const int result = gp_camera_wait_for_event(m_camera, EventWaitMilliseconds, &type, &data, m_context);
    if (result < GP_OK) {
        if (!pictureOnItsWay.isEmpty()) {
            // The camera keeps a picture whose transfer failed, and offers it again only in a new
            // session (a connection cut part way reads as a general error first): start afresh.
            qWarning("%s: copying %s from the camera failed (%s); the camera keeps it and offers it again once "
                     "it is connected again",
                     qPrintable(m_description), qPrintable(pictureOnItsWay), gp_result_as_string(result));
            markCameraGone();
            return Next::Never;
        }
        checked(result);
        return m_gone ? Next::Never : Next::AfterPause;
    }
    switch (type) {
    case GP_EVENT_FILE_ADDED: {
        const auto *path = static_cast<CameraFilePath *>(data);
        fileAdded(QString::fromUtf8(path->folder), QString::fromUtf8(path->name), pictureOnItsWay);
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
    if (m_gone)
        return Next::Never;
    // Events come one at a time: the next may be waiting already.
    return type == GP_EVENT_TIMEOUT ? Next::AfterPause : Next::Now;
}

void GPhoto2Camera::fileAdded(const QString &folder, const QString &name, const QString &offeredName)
{
    // A picture in the root came from the camera's memory; it is offered whatever the save
    // target says. One on the card is offered only when the computer wants a copy.
    const bool handedOver = folder == QLatin1String("/");
    if (!m_sessionOpen || (!handedOver && !(m_saveTo & kEdsSaveTo_Host)))
        return; // the picture stays on the card
    CameraFileInfo info{};
    const QByteArray folderBytes = folder.toUtf8();
    const QByteArray nameBytes = name.toUtf8();
    if (checked(gp_camera_file_get_info(m_camera, folderBytes.constData(), nameBytes.constData(), &info, m_context)))
        return;
    const qint64 expectedSize = (info.file.fields & GP_FILE_INFO_SIZE) ? qint64(info.file.size) : -1;
    const auto dateTime = EdsUInt32((info.file.fields & GP_FILE_INFO_MTIME) ? info.file.mtime : TimeSource::now().toSecsSinceEpoch());
    // Offered under the camera's own name where it is known.
    const QString shownName = handedOver && QFileInfo(offeredName).suffix().compare(QFileInfo(name).suffix(), Qt::CaseInsensitive) == 0
                                  ? offeredName
                                  : name;
    const QString suffix = QFileInfo(name).suffix().toUpper();
    const EdsUInt32 format = (suffix == QLatin1String("CR2") || suffix == QLatin1String("CR3")) ? RawFormat : JpegFormat;
    // The files of one shot share the number in their name.
    const auto number = QRegularExpression(QStringLiteral("(\\d+)\\.[^.]*$")).match(shownName);
    const EdsUInt32 groupId = number.hasMatch() ? number.captured(1).toUInt() : m_nextGroupId++;

    const std::weak_ptr<GPhoto2Camera> self = std::static_pointer_cast<GPhoto2Camera>(shared_from_this());
    DirectoryItemObject::Fetch fetch;
    if (handedOver) {
        // libgphoto2 read it whole before it
        // told of it, and the camera has let it go. Its bytes are taken now and libgphoto2's
        // copy is dropped, so that a connection lost before the download loses nothing.
        QByteArray bytes;
        const EdsError error = readFile(folderBytes, nameBytes, expectedSize, &bytes);
        checked(gp_camera_file_delete(m_camera, folderBytes.constData(), nameBytes.constData(), m_context));
        if (error == EDS_ERR_COMM_DISCONNECTED || m_gone)
            return;
        fetch = [error, bytes](QByteArray *out) {
            *out = bytes;
            return error;
        };
    } else {
        fetch = [self, folderBytes, nameBytes, expectedSize](QByteArray *bytes) -> EdsError {
            const auto camera = self.lock();
            if (!camera)
                return EDS_ERR_COMM_DISCONNECTED;
            return camera->onWorker([&] { return camera->readFile(folderBytes, nameBytes, expectedSize, bytes); });
        };
    }
    auto item = std::make_shared<DirectoryItemObject>(weak_from_this(), shownName, format, groupId, dateTime, std::move(fetch));
    if (handedOver)
        item->keepCameraUntilFinished();
    if (m_saveTo == kEdsSaveTo_Host && !handedOver) {
        // Waiting on the camera only: removed once the file is safe on the computer.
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

EdsError GPhoto2Camera::readFile(const QByteArray &folder, const QByteArray &name, qint64 expectedSize,
                                 QByteArray *bytes) const
{
    // libgphoto2 hands the bytes straight to `bytes`, sized once, instead of building its own
    // copy of a file that may be 100 MB.
    bytes->clear();
    if (expectedSize > 0)
        bytes->reserve(expectedSize);
    CameraFileHandler handler{
        [](void *, uint64_t *) { return int(GP_OK); },
        [](void *, unsigned char *, uint64_t *length) {
            *length = 0;
            return int(GP_ERROR_NOT_SUPPORTED);
        },
        [](void *sink, unsigned char *data, uint64_t *length) {
            auto *bytes = static_cast<QByteArray *>(sink);
            if (*length > uint64_t(std::numeric_limits<qsizetype>::max() - bytes->size()))
                return int(GP_ERROR_NO_MEMORY);
            bytes->append(reinterpret_cast<const char *>(data), qsizetype(*length));
            return int(GP_OK);
        },
    };
    CameraFile *file = nullptr;
    if (gp_file_new_from_handler(&file, &handler, bytes) < GP_OK)
        return EDS_ERR_MEM_ALLOC_FAILED;
    EdsError error = checked(gp_camera_file_get(m_camera, folder.constData(), name.constData(), GP_FILE_TYPE_NORMAL,
                                                file, m_context));
    gp_file_unref(file);
    // A transfer counts only when every byte the camera announced arrived.
    if (!error && expectedSize >= 0 && bytes->size() != expectedSize)
        error = EDS_ERR_FILE_READ_ERROR;
    return error;
}
