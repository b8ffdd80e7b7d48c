#include "EDSDK.h"
#include "SdkTestSupport.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QImage>
#include <QtTest>

namespace {
SimulatedCameraConfig liveViewCamera()
{
    SimulatedCameraConfig config;
    config.persistState = false;
    config.pictureWidth = 480;
    config.pictureHeight = 320;
    config.liveViewFramesPerSecond = 0;
    config.notReadyFramesAfterStart = 2;
    return config;
}

// One frame request; the frame's bytes and zoom data when it came.
struct Frame
{
    EdsError error = EDS_ERR_OK;
    QByteArray jpeg;
    EdsUInt32 zoom = 0;
    EdsPoint position{-1, -1};
};

Frame fetchFrame(EdsCameraRef camera)
{
    Frame frame;
    EdsStreamRef stream = nullptr;
    EdsEvfImageRef image = nullptr;
    EdsCreateMemoryStream(0, &stream);
    EdsCreateEvfImageRef(stream, &image);
    frame.error = EdsDownloadEvfImage(camera, image);
    if (frame.error == EDS_ERR_OK) {
        EdsVoid *data = nullptr;
        EdsUInt64 length = 0;
        EdsGetPointer(stream, &data);
        EdsGetLength(stream, &length);
        frame.jpeg = QByteArray(static_cast<const char *>(data), qsizetype(length));
        EdsDataType type;
        EdsUInt32 size;
        if (EdsGetPropertySize(image, kEdsPropID_Evf_Zoom, 0, &type, &size) == EDS_ERR_OK && type == kEdsDataType_UInt32)
            EdsGetPropertyData(image, kEdsPropID_Evf_Zoom, 0, sizeof frame.zoom, &frame.zoom);
        if (EdsGetPropertySize(image, kEdsPropID_Evf_ZoomPosition, 0, &type, &size) == EDS_ERR_OK && type == kEdsDataType_Point)
            EdsGetPropertyData(image, kEdsPropID_Evf_ZoomPosition, 0, sizeof frame.position, &frame.position);
    }
    EdsRelease(image);
    EdsRelease(stream);
    return frame;
}
} // namespace

class CameraLiveViewTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TimeSource::setScale(0.02); }
    void init() { CameraSimulator::instance().reset(); }

    void framesFollowTheOutputAfterAFewNotReady()
    {
        const int id = CameraSimulator::instance().attachCamera(liveViewCamera());
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        QCOMPARE(fetchFrame(opened.camera).error, EDS_ERR_OBJECT_NOTREADY); // not started

        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_TFT | kEdsEvfOutputDevice_PC), EDS_ERR_OK);
        QCOMPARE(fetchFrame(opened.camera).error, EDS_ERR_OBJECT_NOTREADY);
        QCOMPARE(fetchFrame(opened.camera).error, EDS_ERR_OBJECT_NOTREADY);
        const Frame frame = fetchFrame(opened.camera);
        QCOMPARE(frame.error, EDS_ERR_OK);
        QCOMPARE(frame.zoom, EdsUInt32(kEdsEvfZoom_Fit));
        const QImage decoded = QImage::fromData(frame.jpeg, "JPEG");
        QVERIFY(!decoded.isNull());
        QVERIFY(decoded.width() >= 640);

        CameraSimulator::instance().failNextFrames(id, 2);
        QCOMPARE(fetchFrame(opened.camera).error, EDS_ERR_OBJECT_NOTREADY);
        QCOMPARE(fetchFrame(opened.camera).error, EDS_ERR_OBJECT_NOTREADY);
        QCOMPARE(fetchFrame(opened.camera).error, EDS_ERR_OK);

        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_TFT), EDS_ERR_OK);
        QCOMPARE(fetchFrame(opened.camera).error, EDS_ERR_OBJECT_NOTREADY);
    }

    void liveViewSwitchedOffInTheMenuCannotStart()
    {
        const int id = CameraSimulator::instance().attachCamera(liveViewCamera());
        CameraSimulator::instance().setPropertyValue(id, kEdsPropID_Evf_Mode, 0, false);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_PC), EDS_ERR_DEVICE_INVALID_PARAMETER);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_Mode, 1), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_PC), EDS_ERR_OK);
    }

    void framesCarryZoomAndFocus()
    {
        SimulatedCameraConfig config = liveViewCamera();
        config.notReadyFramesAfterStart = 0;
        const int id = CameraSimulator::instance().attachCamera(config);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        // The lens is driven only while the picture goes to the computer.
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far1), EDS_ERR_NOT_SUPPORTED);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_PC), EDS_ERR_OK);
        const Frame sharp = fetchFrame(opened.camera);
        QCOMPARE(sharp.error, EDS_ERR_OK);

        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far3), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far3), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_DriveLensEvf, 0x8004), EDS_ERR_INVALID_PARAMETER);
        const Frame blurred = fetchFrame(opened.camera);
        QVERIFY(blurred.jpeg != sharp.jpeg);
        // Focusing with the half press brings the subject back.
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_Halfway), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_OFF), EDS_ERR_OK);
        QCOMPARE(fetchFrame(opened.camera).jpeg, sharp.jpeg);

        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_Zoom, kEdsEvfZoom_x10), EDS_ERR_OK);
        const EdsPoint position{300, 200};
        QCOMPARE(EdsSetPropertyData(opened.camera, kEdsPropID_Evf_ZoomPosition, 0, sizeof position, &position), EDS_ERR_OK);
        const Frame zoomed = fetchFrame(opened.camera);
        QCOMPARE(zoomed.zoom, EdsUInt32(kEdsEvfZoom_x10));
        QCOMPARE(zoomed.position.x, 300);
        QCOMPARE(zoomed.position.y, 200);
        QVERIFY(zoomed.jpeg != sharp.jpeg);
    }

    void focusInformationOfADownloadedPicture()
    {
        const int id = CameraSimulator::instance().attachCamera(liveViewCamera());
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_OK);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.items.size(), 1, 5000);

        QTemporaryDir folder;
        const QByteArray path = folder.filePath("IMG_0001.JPG").toUtf8();
        const QByteArray notAPicture = folder.filePath("notes.txt").toUtf8();
        EdsStreamRef stream = nullptr;
        EdsDirectoryItemInfo info{};
        QCOMPARE(EdsGetDirectoryItemInfo(recorder.items.first(), &info), EDS_ERR_OK);
        QCOMPARE(EdsCreateFileStreamEx(path.constData(), kEdsFileCreateDisposition_CreateAlways, kEdsAccess_ReadWrite, &stream), EDS_ERR_OK);
        QCOMPARE(EdsDownload(recorder.items.first(), info.size, stream), EDS_ERR_OK);
        EdsRelease(stream);
        QFile text(QString::fromUtf8(notAPicture));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture here");
        text.close();

        for (const QByteArray &file : {path, notAPicture}) {
            QCOMPARE(EdsCreateFileStreamEx(file.constData(), kEdsFileCreateDisposition_OpenExisting, kEdsAccess_Read, &stream), EDS_ERR_OK);
            EdsImageRef image = nullptr;
            QCOMPARE(EdsCreateImageRef(stream, &image), EDS_ERR_OK);
            EdsDataType type = kEdsDataType_Unknown;
            EdsUInt32 size = 0;
            const EdsError sizeError = EdsGetPropertySize(image, kEdsPropID_FocusInfo, 0, &type, &size);
            if (file == path) {
                QCOMPARE(sizeError, EDS_ERR_OK);
                QCOMPARE(type, kEdsDataType_FocusInfo);
                QCOMPARE(size, 4120u);
                EdsFocusInfo focus{};
                QCOMPARE(EdsGetPropertyData(image, kEdsPropID_FocusInfo, 0, sizeof focus, &focus), EDS_ERR_OK);
                QVERIFY(focus.pointNumber > 0);
                QVERIFY(focus.imageRect.size.width > 0);
            } else {
                QVERIFY(sizeError != EDS_ERR_OK);
            }
            EdsRelease(image);
            EdsRelease(stream);
        }
    }
};

QTEST_GUILESS_MAIN(CameraLiveViewTest)
#include "tst_CameraLiveView.moc"
