// The libgphoto2 backend end to end: the simulated body served over PTP/IP on a free loopback
// port by the responder in this process, reached through libgphoto2 by the camera library's
// calls, exactly as the camera code makes them.
#include "Camera/EosCameraBridge.h"
#include "Core/SdkRuntime.h"
#include "GPhoto2/GPhoto2Backend.h"
#include "Server/PtpIpResponder.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QImage>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Collects what the camera library's callbacks report, so that tests can poll it with the QTRY
// macros. The one instance is the context of every handler set in waitForCamera and of the
// camera-added handler set in init. cleanup empties it between tests.
struct Events
{
    // Only PropertyChanged events are recorded, by id; other property events are dropped.
    QList<EdsPropertyID> changedProperties;
    // Directory items offered for transfer. The list holds one reference to each item, which is
    // released by cleanup or reattach, or by the test that took the item out of the list.
    QList<EdsBaseRef> items;
    // Parameters of BulbExposureTime state events, in the order they arrived.
    QList<EdsUInt32> bulbSeconds;
    // Count of Shutdown state events. Tests wait for it to reach 1 after the connection goes.
    int shutdowns = 0;
    int camerasAdded = 0;

    static EdsError onProperty(EdsPropertyEvent event, EdsPropertyID id, EdsUInt32, EdsVoid *context)
    {
        if (event == kEdsPropertyEvent_PropertyChanged)
            static_cast<Events *>(context)->changedProperties << id;
        return EDS_ERR_OK;
    }
    // Keeps only transfer requests. The item of any other object event is released at once so that
    // no reference is left over; a null item is skipped.
    static EdsError onObject(EdsObjectEvent event, EdsBaseRef item, EdsVoid *context)
    {
        if (event == kEdsObjectEvent_DirItemRequestTransfer)
            static_cast<Events *>(context)->items << item;
        else if (item)
            EdsRelease(item);
        return EDS_ERR_OK;
    }
    static EdsError onState(EdsStateEvent event, EdsUInt32 parameter, EdsVoid *context)
    {
        auto *events = static_cast<Events *>(context);
        if (event == kEdsStateEvent_Shutdown)
            ++events->shutdowns;
        else if (event == kEdsStateEvent_BulbExposureTime)
            events->bulbSeconds << parameter;
        return EDS_ERR_OK;
    }
    // Counts the cameras the library reports as added. unpluggedAndReattached compares this count
    // with its value from before the responder restarted.
    static EdsError onCameraAdded(EdsVoid *context)
    {
        ++static_cast<Events *>(context)->camerasAdded;
        return EDS_ERR_OK;
    }
};

// Downloads an offered item into the file at `path` and returns that file's bytes. When a step
// fails, `error` holds that step's code and the result is empty. The code from EdsDownloadComplete
// is left in `error` for the caller, and the file is read either way.
QByteArray downloadedBytes(EdsBaseRef item, const QString &path, EdsError *error)
{
    EdsDirectoryItemInfo info{};
    *error = EdsGetDirectoryItemInfo(item, &info);
    if (*error)
        return {};
    EdsStreamRef stream = nullptr;
    *error = EdsCreateFileStreamEx(path.toUtf8().constData(), kEdsFileCreateDisposition_CreateAlways,
                                   kEdsAccess_ReadWrite, &stream);
    if (*error)
        return {};
    *error = EdsDownload(item, info.size, stream);
    // The stream is released before the file is opened again through QFile below.
    EdsRelease(stream);
    if (*error)
        return {};
    *error = EdsDownloadComplete(item);
    // Reads the file back from disk, so the result is what the download wrote there.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// init builds each test's simulated body, bridge, responder and backend, and cleanup tears them
// down. The process-wide simulator is reset at both ends, so no state passes from one test to the
// next.
class tst_GPhoto2Backend : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cameraFoundAndOpened();
    void settingsWithAllowedListsAndAWrite();
    void busyAnswerPassedOnForRetry();
    void shotDownloaded_data();
    void shotDownloaded();
    void liveViewFramesFollowTheFocus();
    void aFrameLongNotReadyIsStillNotReady();
    void focusInformation();
    void bulbExposure();
    void unpluggedAndReattached_data();
    void unpluggedAndReattached();
    void transferBrokenOffIsOfferedAgain_data();
    void transferBrokenOffIsOfferedAgain();
    void picturesOutliveTheConnection();
    void leavingTheCameraLeavesDescriptorZeroAlone();

private:
    // Creates a new responder each time, so a stopped one can be replaced on the same port. Port 0
    // lets it take a free port.
    bool startResponder(quint16 port = 0);
    // The camera that libgphoto2 reached, in an open session with every event handler.
    EdsCameraRef waitForCamera();
    EdsError write(EdsPropertyID id, EdsInt32 value) { return EdsSetPropertyData(m_camera, id, 0, sizeof value, &value); }
    // Gives -1 both on any error and when the value really is -1. Tests therefore compare with
    // expected codes instead of testing for failure.
    EdsInt32 read(EdsPropertyID id)
    {
        EdsInt32 value = -1;
        return EdsGetPropertyData(m_camera, id, 0, sizeof value, &value) ? -1 : value;
    }
    QByteArray nextFrame(EdsStreamRef stream, EdsEvfImageRef image);
    // Drops the camera that went away and waits until libgphoto2 has found it again.
    bool reattach();
    // The bytes the body holds for the computer, by file name.
    QHash<QString, QByteArray> picturesOnTheBody() const;

    // The id the simulator gave the body. It is used to read and change the body's state directly,
    // behind the network.
    int m_cameraId = 0;
    std::unique_ptr<EosCameraBridge> m_bridge;
    std::unique_ptr<PtpIpResponder> m_responder;
    std::unique_ptr<GPhoto2Backend> m_backend;
    // The camera as libgphoto2 reached it. It is null once a test has let the camera go, and
    // cleanup checks for that.
    EdsCameraRef m_camera = nullptr;
    Events m_events;
    QTemporaryDir m_directory;
};

bool tst_GPhoto2Backend::startResponder(quint16 port)
{
    // The responder is built on the bridge, so the bridge has to exist first and has to outlive
    // the responder.
    m_responder = std::make_unique<PtpIpResponder>(*m_bridge);
    std::string error;
    if (!m_responder->listen(port, &error)) {
        qWarning("%s", error.c_str());
        return false;
    }
    return true;
}

void tst_GPhoto2Backend::init()
{
    TimeSource::setScale(0.05);
    SimulatedCameraConfig config;
    config.persistState = false;
    config.pictureWidth = 960;
    config.pictureHeight = 640;
    config.transferMegabytesPerSecond = 0;
    config.processingSeconds = 0.2;
    // Only this test gets a body whose live view stays not ready; every other test keeps the
    // default setting.
    if (QTest::currentTestFunction() == QByteArrayView("aFrameLongNotReadyIsStillNotReady"))
        config.notReadyFramesAfterStart = 1 << 20; // longer than libgphoto2 waits for a frame
    // Reset before attaching, so the body starts from the simulator's initial state in every test.
    CameraSimulator::instance().reset();
    m_cameraId = CameraSimulator::instance().attachCamera(config);
    m_bridge = std::make_unique<EosCameraBridge>();
    QCOMPARE(m_bridge->open(), EdsError(EDS_ERR_OK)); // initialises the library: the simulated body is the first camera
    QVERIFY(startResponder());
    // The handler is set before the backend is created, so a camera addition caused by the backend
    // can be counted.
    QCOMPARE(EdsSetCameraAddedHandler(&Events::onCameraAdded, &m_events), EdsError(EDS_ERR_OK));
    const QString port = QString::number(m_responder->port());
    // libgphoto2 gets the host and then the same port twice: once for the command channel and once
    // for the event channel.
    m_backend = std::make_unique<GPhoto2Backend>(QStringLiteral("ptpip:127.0.0.1:%1:%1").arg(port));
    // waitForCamera gives up after 20 s, so init fails instead of hanging when libgphoto2 never
    // reaches the responder.
    m_camera = waitForCamera();
    QVERIFY(m_camera);
}

void tst_GPhoto2Backend::cleanup()
{
    // Items still held are released before the camera goes. The record is then emptied, so the
    // next test starts from zero counts.
    for (EdsBaseRef item : std::as_const(m_events.items))
        EdsRelease(item);
    m_events = {};
    if (m_camera) {
        EdsCloseSession(m_camera);
        EdsRelease(m_camera);
        m_camera = nullptr;
    }
    // Torn down in reverse order of creation. The backend goes first, while the responder still
    // exists. The responder goes before the bridge it was built on.
    m_backend.reset();
    m_responder.reset();
    m_bridge.reset();
    CameraSimulator::instance().reset();
}

EdsCameraRef tst_GPhoto2Backend::waitForCamera()
{
    EdsCameraRef found = nullptr;
    // Returns true once the list holds a camera whose port name starts with "ptpip:", and keeps a
    // reference to that camera in `found`. Every other camera is released. The bridge's own body
    // is also in the list, so only the port name tells the two apart.
    const auto look = [&found] {
        EdsCameraListRef list = nullptr;
        EdsUInt32 count = 0;
        // A failure to read the list counts as "not found yet", and qWaitFor asks again.
        if (EdsGetCameraList(&list) || EdsGetChildCount(list, &count))
            return false;
        for (EdsUInt32 i = 0; i < count && !found; ++i) {
            EdsCameraRef camera = nullptr;
            EdsDeviceInfo info{};
            if (EdsGetChildAtIndex(list, EdsInt32(i), &camera))
                continue;
            if (!EdsGetDeviceInfo(camera, &info) && QByteArray(info.szPortName).startsWith("ptpip:"))
                found = camera;
            else
                EdsRelease(camera);
        }
        EdsRelease(list);
        return found != nullptr;
    };
    // Polls for up to 20 s while the event loop turns; returns null on timeout.
    if (!QTest::qWaitFor(look, 20000))
        return nullptr;
    // Opens the session and sets all three handlers before returning. If any step fails, the
    // camera is released and null is returned, so callers only need to check for null.
    if (EdsOpenSession(found) || EdsSetPropertyEventHandler(found, kEdsPropertyEvent_All, &Events::onProperty, &m_events)
        || EdsSetObjectEventHandler(found, kEdsObjectEvent_All, &Events::onObject, &m_events)
        || EdsSetCameraStateEventHandler(found, kEdsStateEvent_All, &Events::onState, &m_events)) {
        EdsRelease(found);
        return nullptr;
    }
    return found;
}

void tst_GPhoto2Backend::cameraFoundAndOpened()
{
    EdsDeviceInfo info{};
    QCOMPARE(EdsGetDeviceInfo(m_camera, &info), EdsError(EDS_ERR_OK));
    QCOMPARE(QByteArray(info.szDeviceDescription), QByteArray("Canon EOS 5D Mark IV"));
    QCOMPARE(info.deviceSubType, EdsUInt32(1));
    QCOMPARE(read(kEdsPropID_AEMode), 3); // M, as the simulated body comes from the factory
}

void tst_GPhoto2Backend::settingsWithAllowedListsAndAWrite()
{
    // The body's starting values, compared as raw codes.
    QCOMPARE(read(kEdsPropID_ISOSpeed), 0x48);
    QCOMPARE(read(kEdsPropID_Av), 0x30);
    QCOMPARE(read(kEdsPropID_Tv), 0x6B);
    EdsPropertyDesc desc{};
    QCOMPARE(EdsGetPropertyDesc(m_camera, kEdsPropID_Av, &desc), EdsError(EDS_ERR_OK));
    // The allowed list that libgphoto2 reports must equal the simulator's list, element by element
    // and in the same order.
    const QList<EdsInt32> allowed(desc.propDesc, desc.propDesc + desc.numElements);
    QCOMPARE(allowed, CameraSimulator::instance().allowedValues(m_cameraId, kEdsPropID_Av));

    QCOMPARE(write(kEdsPropID_Av, 0x38), EdsError(EDS_ERR_OK)); // f/8
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_Av), 0x38);
    QCOMPARE(read(kEdsPropID_Av), 0x38);
    // The change event arrives asynchronously, so the test polls for it.
    QTRY_VERIFY(m_events.changedProperties.contains(kEdsPropID_Av));
    // Outside the lens's range: refused, the body keeps its aperture.
    QCOMPARE(write(kEdsPropID_Av, 0x58), EdsError(EDS_ERR_DEVICE_INVALID_PARAMETER));
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_Av), 0x38);

    // A change made on the body arrives as a property event.
    m_events.changedProperties.clear();
    CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_ISOSpeed, 0x58);
    QTRY_VERIFY(m_events.changedProperties.contains(kEdsPropID_ISOSpeed));
    QCOMPARE(read(kEdsPropID_ISOSpeed), 0x58);
}

void tst_GPhoto2Backend::busyAnswerPassedOnForRetry()
{
    // The simulator answers the next set call with "busy". The backend must pass that code up
    // unchanged, and the second write then goes through.
    CameraSimulator::instance().failNextCalls(m_cameraId, QStringLiteral("EdsSetPropertyData"), EDS_ERR_DEVICE_BUSY);
    QCOMPARE(write(kEdsPropID_ISOSpeed, 0x50), EdsError(EDS_ERR_DEVICE_BUSY));
    QCOMPARE(write(kEdsPropID_ISOSpeed, 0x50), EdsError(EDS_ERR_OK)); // the retry
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_ISOSpeed), 0x50);
}

void tst_GPhoto2Backend::shotDownloaded_data()
{
    QTest::addColumn<EdsInt32>("quality");
    QTest::addColumn<EdsInt32>("saveTo");
    QTest::addColumn<QStringList>("suffixes");
    // Pictures for the computer only come in the event that tells of them; those also on the
    // card are read from the card.
    QTest::newRow("JPEG") << EdsInt32(0x0013FF0F) << EdsInt32(kEdsSaveTo_Host) << QStringList{"JPG"};
    // Expects two items, CR2 and then JPG; the suffixes are compared in order at the end.
    QTest::newRow("RAW+JPEG") << EdsInt32(0x00640013) << EdsInt32(kEdsSaveTo_Host) << QStringList{"CR2", "JPG"};
    QTest::newRow("RAW+JPEG from the card") << EdsInt32(0x00640013) << EdsInt32(kEdsSaveTo_Both)
                                            << QStringList{"CR2", "JPG"};
}

// Shoots with the row's quality and destination and waits for as many transfer requests as the row
// lists suffixes. It then downloads each item, checks its size and format, and finally checks
// which files stay on the body.
void tst_GPhoto2Backend::shotDownloaded()
{
    QFETCH(EdsInt32, quality);
    QFETCH(EdsInt32, saveTo);
    QFETCH(QStringList, suffixes);
    QCOMPARE(write(kEdsPropID_ImageQuality, quality), EdsError(EDS_ERR_OK));
    QCOMPARE(write(kEdsPropID_SaveTo, saveTo), EdsError(EDS_ERR_OK));
    QCOMPARE(EdsSendCommand(m_camera, kEdsCameraCommand_TakePicture, 0), EdsError(EDS_ERR_OK));
    QTRY_COMPARE_WITH_TIMEOUT(m_events.items.size(), suffixes.size(), 20000);
    QStringList names;
    for (EdsBaseRef item : std::as_const(m_events.items)) {
        EdsDirectoryItemInfo info{};
        QCOMPARE(EdsGetDirectoryItemInfo(item, &info), EdsError(EDS_ERR_OK));
        names << QString::fromLatin1(info.szFileName);
        EdsError error = EDS_ERR_OK;
        const QByteArray bytes = downloadedBytes(item, m_directory.filePath(names.last()), &error);
        QCOMPARE(error, EdsError(EDS_ERR_OK));
        // The file on disk must be exactly the size that the item announced.
        QCOMPARE(bytes.size(), qsizetype(info.size));
        if (QFileInfo(names.last()).suffix().compare(QLatin1String("JPG"), Qt::CaseInsensitive) == 0)
            QVERIFY(!QImage::fromData(bytes).isNull());
        else
            QVERIFY(bytes.startsWith("II*")); // a TIFF-based CR2
    }
    QStringList seenSuffixes;
    for (const QString &name : std::as_const(names))
        seenSuffixes << QFileInfo(name).suffix().toUpper();
    QCOMPARE(seenSuffixes, suffixes);
    // Pictures for the computer only are gone from the body once downloaded; those on the card stay.
    QStringList kept = saveTo == kEdsSaveTo_Both ? names : QStringList();
    kept.sort();
    // Sorted because the order of the hash's keys is unspecified.
    const auto onTheBody = [this] {
        QStringList names = picturesOnTheBody().keys();
        names.sort();
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(onTheBody(), kept, 10000);
}

// Calls EdsDownloadEvfImage for up to 10 s for as long as it answers "not ready". Any other error,
// or the timeout, gives an empty result and a warning. On success the frame is read from the
// memory stream that `image` was created on, so the two must belong together.
QByteArray tst_GPhoto2Backend::nextFrame(EdsStreamRef stream, EdsEvfImageRef image)
{
    EdsError error = EDS_ERR_OBJECT_NOTREADY;
    // `error` keeps the last answer, so after a timeout the warning shows "not ready".
    if (!QTest::qWaitFor([&] { return (error = EdsDownloadEvfImage(m_camera, image)) != EDS_ERR_OBJECT_NOTREADY; }, 10000)
        || error) {
        qWarning("live-view frame: error 0x%x", unsigned(error));
        return {};
    }
    void *data = nullptr;
    EdsUInt64 length = 0;
    EdsGetPointer(stream, &data);
    EdsGetLength(stream, &length);
    // Copies the bytes out of the stream's memory, so the returned array does not depend on the
    // stream afterwards.
    return QByteArray(static_cast<const char *>(data), qsizetype(length));
}

void tst_GPhoto2Backend::liveViewFramesFollowTheFocus()
{
    QCOMPARE(write(kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_TFT | kEdsEvfOutputDevice_PC), EdsError(EDS_ERR_OK));
    EdsStreamRef stream = nullptr;
    EdsEvfImageRef image = nullptr;
    QCOMPARE(EdsCreateMemoryStream(0, &stream), EdsError(EDS_ERR_OK));
    QCOMPARE(EdsCreateEvfImageRef(stream, &image), EdsError(EDS_ERR_OK));
    const QImage sharp = QImage::fromData(nextFrame(stream, image));
    QVERIFY(!sharp.isNull());
    // Moves the lens two far steps. The next frame must then differ from the first one but keep
    // its size.
    QCOMPARE(EdsSendCommand(m_camera, kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far3), EdsError(EDS_ERR_OK));
    QCOMPARE(EdsSendCommand(m_camera, kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far3), EdsError(EDS_ERR_OK));
    const QImage blurred = QImage::fromData(nextFrame(stream, image));
    QVERIFY(!blurred.isNull());
    QCOMPARE(blurred.size(), sharp.size());
    QVERIFY(blurred != sharp);
    EdsRelease(image);
    EdsRelease(stream);
}

// libgphoto2 stops asking after 3 s of "not ready" answers and reports its generic error; the
// body is still there and live view goes on, so the caller is told to ask again.
void tst_GPhoto2Backend::aFrameLongNotReadyIsStillNotReady()
{
    QCOMPARE(write(kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_TFT | kEdsEvfOutputDevice_PC), EdsError(EDS_ERR_OK));
    EdsStreamRef stream = nullptr;
    EdsEvfImageRef image = nullptr;
    QCOMPARE(EdsCreateMemoryStream(0, &stream), EdsError(EDS_ERR_OK));
    QCOMPARE(EdsCreateEvfImageRef(stream, &image), EdsError(EDS_ERR_OK));
    QCOMPARE(EdsDownloadEvfImage(m_camera, image), EdsError(EDS_ERR_OBJECT_NOTREADY));
    // Live view is still on afterwards: the output device reads back as it was set.
    QCOMPARE(read(kEdsPropID_Evf_OutputDevice), kEdsEvfOutputDevice_TFT | kEdsEvfOutputDevice_PC);
    EdsRelease(image);
    EdsRelease(stream);
}

void tst_GPhoto2Backend::focusInformation()
{
    // The body reports no focus points over the network: the code for a missing part, as for a
    // picture without them.
    EdsDataType type = kEdsDataType_Unknown;
    EdsUInt32 size = 0;
    QCOMPARE(EdsGetPropertySize(m_camera, kEdsPropID_FocusInfo, 0, &type, &size), EdsError(EDS_ERR_MISSING_SUBCOMPONENT));
    EdsFocusInfo fromCamera{};
    QCOMPARE(EdsGetPropertyData(m_camera, kEdsPropID_FocusInfo, 0, sizeof fromCamera, &fromCamera),
             EdsError(EDS_ERR_MISSING_SUBCOMPONENT));

    // A picture that came over the network keeps the body's focus points in its file.
    QCOMPARE(write(kEdsPropID_ImageQuality, 0x0013FF0F), EdsError(EDS_ERR_OK));
    QCOMPARE(write(kEdsPropID_SaveTo, kEdsSaveTo_Host), EdsError(EDS_ERR_OK));
    QCOMPARE(EdsSendCommand(m_camera, kEdsCameraCommand_TakePicture, 0), EdsError(EDS_ERR_OK));
    // A JPEG-only shot, so exactly one item is expected.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.items.size(), 1, 20000);
    const QString path = m_directory.filePath(QStringLiteral("focus.jpg"));
    EdsError error = EDS_ERR_OK;
    QVERIFY(!downloadedBytes(m_events.items.first(), path, &error).isEmpty());
    QCOMPARE(error, EdsError(EDS_ERR_OK));
    EdsStreamRef stream = nullptr;
    EdsImageRef image = nullptr;
    // The downloaded file is opened again through the camera library, which checks that library's
    // own reading of the focus data.
    QCOMPARE(EdsCreateFileStreamEx(path.toUtf8().constData(), kEdsFileCreateDisposition_OpenExisting, kEdsAccess_Read, &stream),
             EdsError(EDS_ERR_OK));
    QCOMPARE(EdsCreateImageRef(stream, &image), EdsError(EDS_ERR_OK));
    EdsFocusInfo fromFile{};
    QCOMPARE(EdsGetPropertySize(image, kEdsPropID_FocusInfo, 0, &type, &size), EdsError(EDS_ERR_OK));
    QCOMPARE(type, EdsDataType(kEdsDataType_FocusInfo));
    QCOMPARE(EdsGetPropertyData(image, kEdsPropID_FocusInfo, 0, sizeof fromFile, &fromFile), EdsError(EDS_ERR_OK));
    EdsRelease(image);
    EdsRelease(stream);
    QVERIFY(fromFile.pointNumber > 0);
    // The image rectangle is the 960 by 640 picture size configured in init.
    QCOMPARE(fromFile.imageRect.size.width, 960);
    QCOMPARE(fromFile.imageRect.size.height, 640);
}

void tst_GPhoto2Backend::bulbExposure()
{
    CameraSimulator::instance().setModeDial(m_cameraId, 4); // Bulb
    QCOMPARE(write(kEdsPropID_SaveTo, kEdsSaveTo_Host), EdsError(EDS_ERR_OK));
    QCOMPARE(EdsSendCommand(m_camera, kEdsCameraCommand_BulbStart, 0), EdsError(EDS_ERR_OK));
    // The first two bulb-time events must carry 1 and 2. Any further events that arrive before
    // BulbEnd are not checked.
    QTRY_VERIFY_WITH_TIMEOUT(m_events.bulbSeconds.size() >= 2, 10000);
    QCOMPARE(m_events.bulbSeconds.mid(0, 2), (QList<EdsUInt32>{1, 2}));
    QCOMPARE(EdsSendCommand(m_camera, kEdsCameraCommand_BulbEnd, 0), EdsError(EDS_ERR_OK));
    QTRY_COMPARE_WITH_TIMEOUT(m_events.items.size(), 1, 20000); // the exposure became a picture
}

void tst_GPhoto2Backend::unpluggedAndReattached_data()
{
    QTest::addColumn<bool>("duringLiveView");
    QTest::newRow("responder stopped") << false;
    QTest::newRow("connection cut during a live-view frame") << true;
}

void tst_GPhoto2Backend::unpluggedAndReattached()
{
    QFETCH(bool, duringLiveView);
    // The port is kept so that a new responder can listen on the same one that libgphoto2 was
    // given in init.
    const quint16 port = m_responder->port();
    if (duringLiveView) {
        // A frame cut part way says that the camera is gone, not that something else failed.
        QCOMPARE(write(kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_PC), EdsError(EDS_ERR_OK));
        EdsStreamRef stream = nullptr;
        EdsEvfImageRef image = nullptr;
        QCOMPARE(EdsCreateMemoryStream(0, &stream), EdsError(EDS_ERR_OK));
        QCOMPARE(EdsCreateEvfImageRef(stream, &image), EdsError(EDS_ERR_OK));
        QVERIFY(!nextFrame(stream, image).isEmpty());
        // The responder is told to cut the connection after 1000 bytes of live-view frames, so a
        // later frame breaks off part way.
        m_responder->breakOffAfter(PtpIpResponder::Transfer::LiveViewFrames, 1000);
        EdsError error = EDS_ERR_OK;
        // Downloads until the answer is anything other than OK. The answer expected is
        // "disconnected", not a generic error and not "not ready".
        QVERIFY(QTest::qWaitFor([&] { return (error = EdsDownloadEvfImage(m_camera, image)) != EDS_ERR_OK; }, 20000));
        QCOMPARE(error, EdsError(EDS_ERR_COMM_DISCONNECTED));
        EdsRelease(image);
        EdsRelease(stream);
    } else {
        m_responder->stop();
    }
    // Either way the library must report one shutdown within 20 s.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.shutdowns, 1, 20000);
    EdsInt32 iso = 0;
    // The old camera reference now answers "disconnected" even to a plain property read.
    QCOMPARE(EdsGetPropertyData(m_camera, kEdsPropID_ISOSpeed, 0, sizeof iso, &iso), EdsError(EDS_ERR_COMM_DISCONNECTED));
    // Released and set to null, so that cleanup does not close a session on it.
    EdsRelease(m_camera);
    m_camera = nullptr;
    if (duringLiveView)
        return; // coming back is the other row's part

    // Counted before the restart, so only an addition made after the restart ends the wait.
    const int added = m_events.camerasAdded;
    QVERIFY(startResponder(port));
    QTRY_VERIFY_WITH_TIMEOUT(m_events.camerasAdded > added, 20000);
    m_camera = waitForCamera();
    QVERIFY(m_camera);
    QCOMPARE(read(kEdsPropID_ISOSpeed), CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_ISOSpeed));
}

// Releases the offered items and the camera that went away, then waits for libgphoto2's new camera
// and opens it with every handler. Returns false when no camera appears within 20 s. It does not
// restart the responder; callers do that first when the responder was stopped.
bool tst_GPhoto2Backend::reattach()
{
    for (EdsBaseRef item : std::as_const(m_events.items))
        EdsRelease(item);
    m_events.items.clear();
    if (m_camera)
        EdsRelease(m_camera);
    m_camera = waitForCamera();
    return m_camera != nullptr;
}

// Reads the bridge's object store, which is the body's side of the connection and does not depend
// on what libgphoto2 has seen.
QHash<QString, QByteArray> tst_GPhoto2Backend::picturesOnTheBody() const
{
    QHash<QString, QByteArray> pictures;
    // A handle that find no longer resolves is skipped.
    for (uint32_t handle : m_bridge->objects().handles())
        if (const auto object = m_bridge->objects().find(handle))
            pictures.insert(QString::fromStdString(object->name),
                            QByteArray(reinterpret_cast<const char *>(object->bytes.data()), qsizetype(object->bytes.size())));
    return pictures;
}

void tst_GPhoto2Backend::transferBrokenOffIsOfferedAgain_data()
{
    QTest::addColumn<EdsInt32>("quality");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("bytesBeforeBreak");
    // A byte count of 0 cuts the transfer before a picture's first byte, and 5000 cuts it part
    // way. In the RAW+JPEG row the cut falls in the raw file, which is sent first.
    QTest::newRow("JPEG, at its first byte") << EdsInt32(0x0013FF0F) << 1 << 0;
    QTest::newRow("JPEG, part way") << EdsInt32(0x0013FF0F) << 1 << 5000;
    QTest::newRow("RAW+JPEG, in the raw file") << EdsInt32(0x00640013) << 2 << 5000;
}

void tst_GPhoto2Backend::transferBrokenOffIsOfferedAgain()
{
    QFETCH(EdsInt32, quality);
    QFETCH(int, files);
    QFETCH(int, bytesBeforeBreak);
    QCOMPARE(write(kEdsPropID_ImageQuality, quality), EdsError(EDS_ERR_OK));
    QCOMPARE(write(kEdsPropID_SaveTo, kEdsSaveTo_Host), EdsError(EDS_ERR_OK));
    // Set before the shot, so that the first picture transfer is cut after that many bytes.
    m_responder->breakOffAfter(PtpIpResponder::Transfer::Pictures, quint64(bytesBeforeBreak));
    // The log names the picture that was on its way.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("copying IMG_\\d+\\.\\w+ from the camera failed")));
    QCOMPARE(EdsSendCommand(m_camera, kEdsCameraCommand_TakePicture, 0), EdsError(EDS_ERR_OK));
    // The broken transfer takes the camera down, which shows as one shutdown.
    QTRY_COMPARE_WITH_TIMEOUT(m_events.shutdowns, 1, 20000);
    // Nothing of the cut file was offered; the body still holds every file of the shot.
    QVERIFY(m_events.items.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(picturesOnTheBody().size(), files, 10000);
    // A snapshot to compare the repeated download with, byte for byte.
    const QHash<QString, QByteArray> held = picturesOnTheBody();

    // The camera is back (the responder kept its port open): the shot is offered again, whole.
    QVERIFY(reattach());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.items.size(), files, 20000);
    for (EdsBaseRef item : std::as_const(m_events.items)) {
        EdsDirectoryItemInfo info{};
        QCOMPARE(EdsGetDirectoryItemInfo(item, &info), EdsError(EDS_ERR_OK));
        const QString name = QString::fromLatin1(info.szFileName);
        QVERIFY2(held.contains(name), qPrintable(name));
        EdsError error = EDS_ERR_OK;
        // Each file must arrive again in full, equal to what the body held before the break.
        QCOMPARE(downloadedBytes(item, m_directory.filePath(name), &error), held.value(name));
        QCOMPARE(error, EdsError(EDS_ERR_OK));
    }
    QTRY_VERIFY(picturesOnTheBody().isEmpty()); // let go only once the computer had them
}

void tst_GPhoto2Backend::picturesOutliveTheConnection()
{
    QCOMPARE(write(kEdsPropID_ImageQuality, 0x0013FF0F), EdsError(EDS_ERR_OK));
    QCOMPARE(write(kEdsPropID_SaveTo, kEdsSaveTo_Host), EdsError(EDS_ERR_OK));
    QCOMPARE(EdsSendCommand(m_camera, kEdsCameraCommand_TakePicture, 0), EdsError(EDS_ERR_OK));
    QTRY_COMPARE_WITH_TIMEOUT(m_events.items.size(), 1, 20000);
    // Taken out of the list so that reattach does not release it; this test releases it after
    // downloading.
    EdsBaseRef offered = m_events.items.takeFirst();

    // Unplugged before the computer took the offered picture; another is taken meanwhile.
    const quint16 port = m_responder->port();
    m_responder->stop();
    QTRY_COMPARE_WITH_TIMEOUT(m_events.shutdowns, 1, 20000);
    EdsRelease(m_camera);
    m_camera = nullptr;
    // With libgphoto2's camera gone, the shot is made through the bridge directly, as if on the
    // body.
    QCOMPARE(m_bridge->sendCommand(kEdsCameraCommand_TakePicture, 0), EdsError(EDS_ERR_OK));
    // Only the new picture is counted on the body; the one offered earlier is not among its files.
    QTRY_COMPARE_WITH_TIMEOUT(picturesOnTheBody().size(), 1, 10000);
    const QHash<QString, QByteArray> takenWhileAway = picturesOnTheBody();

    // The offered picture had left the camera: it is still there for the computer.
    EdsDirectoryItemInfo info{};
    QCOMPARE(EdsGetDirectoryItemInfo(offered, &info), EdsError(EDS_ERR_OK));
    EdsError error = EDS_ERR_OK;
    // Downloaded with the camera released and the responder stopped. The item must still give all
    // of its bytes, and they must decode as an image.
    const QByteArray first = downloadedBytes(offered, m_directory.filePath(QString::fromLatin1(info.szFileName)), &error);
    EdsRelease(offered);
    QCOMPARE(error, EdsError(EDS_ERR_OK));
    QCOMPARE(first.size(), qsizetype(info.size));
    QVERIFY(!QImage::fromData(first).isNull());

    // Plugged in again: the picture taken meanwhile is offered, and only that one.
    QVERIFY(startResponder(port));
    QVERIFY(reattach());
    QTRY_COMPARE_WITH_TIMEOUT(m_events.items.size(), 1, 20000);
    QCOMPARE(EdsGetDirectoryItemInfo(m_events.items.first(), &info), EdsError(EDS_ERR_OK));
    const QString name = QString::fromLatin1(info.szFileName);
    // Compared with the snapshot taken while the camera was away.
    QCOMPARE(downloadedBytes(m_events.items.first(), m_directory.filePath(name), &error), takenWhileAway.value(name));
    QCOMPARE(error, EdsError(EDS_ERR_OK));
}

// libgphoto2 closes descriptor 0 when it leaves a network camera. Closing any descriptor of a file
// gives up the process's record locks on it, so a lock taken through descriptor 0 shows whether
// that close ever reached the process's own descriptor, even for an instant.
void tst_GPhoto2Backend::leavingTheCameraLeavesDescriptorZeroAlone()
{
    QTemporaryFile locked;
    QVERIFY(locked.open());
    // Keeps the real standard input on a descriptor numbered 3 or higher, marked close-on-exec, so
    // that the scope guard can put it back.
    const int standardInput = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    // Descriptor 0 now refers to the temporary file.
    QVERIFY(::dup2(locked.handle(), STDIN_FILENO) == STDIN_FILENO);
    const auto restoreStandardInput = qScopeGuard([standardInput] {
        ::dup2(standardInput, STDIN_FILENO);
        ::close(standardInput);
    });
    locked.close(); // only descriptor 0 is left on the file
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Takes a write lock on the whole file. l_start and l_len are 0 from the zero initialisation,
    // and a length of 0 runs to the end of the file.
    QCOMPARE(::fcntl(STDIN_FILENO, F_SETLK, &lock), 0);
    struct stat file{};
    QCOMPARE(::fstat(STDIN_FILENO, &file), 0);
    // Builds this lock's fields as /proc/locks shows them: pid, the device as hex major:minor
    // padded to two digits, and the inode, then a trailing space so that a longer inode number
    // cannot match. For example, pid 1234, device 8:1 and inode 42 give "1234 08:01:42 ".
    const QByteArray lockHeld = QByteArray::number(::getpid()) + ' ' + QByteArray::number(quint64(major(file.st_dev)), 16)
        .rightJustified(2, '0') + ':' + QByteArray::number(quint64(minor(file.st_dev)), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(quint64(file.st_ino)) + ' ';
    const auto lockIsHeld = [&lockHeld] {
        QFile locks(QStringLiteral("/proc/locks"));
        return locks.open(QIODevice::ReadOnly) && locks.readAll().contains(lockHeld);
    };
    // Checked before leaving the camera, so that a later absence can only mean the lock was
    // dropped.
    QVERIFY2(lockIsHeld(), lockHeld.constData());

    EdsCloseSession(m_camera);
    EdsRelease(m_camera);
    m_camera = nullptr;
    // The session is closed and the camera released first; destroying the backend is what makes
    // libgphoto2 leave the camera.
    m_backend.reset(); // libgphoto2 leaves the camera

    // A lock still held means no close reached this file. The next line also checks that
    // descriptor 0 is still open.
    QVERIFY(lockIsHeld());
    QCOMPARE(::fcntl(STDIN_FILENO, F_GETFD) != -1, true);
}

QTEST_MAIN(tst_GPhoto2Backend)
#include "tst_GPhoto2Backend.moc"
