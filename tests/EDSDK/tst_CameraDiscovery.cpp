#include "EDSDK.h"
#include "MainThread.h"
#include "SdkTestSupport.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QtTest>

namespace {
int cameraAddedCalls = 0;
bool cameraAddedOnMainThread = true;

EdsError onCameraAdded(EdsVoid *context)
{
    ++*static_cast<int *>(context);
    cameraAddedOnMainThread = cameraAddedOnMainThread && MainThread::isCurrent();
    return EDS_ERR_OK;
}

EdsCameraRef firstCamera(EdsUInt32 *count = nullptr)
{
    EdsCameraListRef list = nullptr;
    if (EdsGetCameraList(&list) != EDS_ERR_OK)
        return nullptr;
    EdsUInt32 n = 0;
    EdsCameraRef camera = nullptr;
    EdsGetChildCount(list, &n);
    if (n > 0)
        EdsGetChildAtIndex(list, 0, &camera);
    EdsRelease(list);
    if (count)
        *count = n;
    return camera;
}

SimulatedCameraConfig quickConfig()
{
    SimulatedCameraConfig config;
    config.persistState = false;
    return config;
}
} // namespace

class CameraDiscoveryTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TimeSource::setScale(0.02); }
    void init()
    {
        CameraSimulator::instance().reset();
        cameraAddedCalls = 0;
        cameraAddedOnMainThread = true;
    }

    void referencesAreCountedAndCheckedOnEveryCall()
    {
        const auto madeUp = reinterpret_cast<EdsBaseRef>(quintptr(0xdeadbeef));
        EdsDeviceInfo info;
        QCOMPARE(EdsRetain(madeUp), 0xFFFFFFFFu);
        QCOMPARE(EdsRelease(nullptr), 0xFFFFFFFFu);
        QCOMPARE(EdsGetDeviceInfo(madeUp, &info), EDS_ERR_INVALID_HANDLE);

        EdsStreamRef stream = nullptr;
        QCOMPARE(EdsCreateMemoryStream(0, &stream), EDS_ERR_OK);
        QCOMPARE(EdsRetain(stream), 2u);
        QCOMPARE(EdsRelease(stream), 1u);
        // A stream is no camera: the camera calls refuse it instead of misreading it.
        QCOMPARE(EdsGetDeviceInfo(stream, &info), EDS_ERR_INVALID_HANDLE);
        QCOMPARE(EdsRelease(stream), 0u);
        // Once released, the reference is dead for good.
        EdsUInt64 length = 0;
        QCOMPARE(EdsGetLength(stream, &length), EDS_ERR_INVALID_HANDLE);
        QCOMPARE(EdsRelease(stream), 0xFFFFFFFFu);
    }

    void attachingFiresTheCallbackAndListsTheSameReference()
    {
        QCOMPARE(EdsInitializeSDK(), EDS_ERR_OK);
        QCOMPARE(EdsSetCameraAddedHandler(onCameraAdded, &cameraAddedCalls), EDS_ERR_OK);
        EdsUInt32 count = 99;
        QCOMPARE(firstCamera(&count), nullptr);
        QCOMPARE(count, 0u);

        const int id = CameraSimulator::instance().attachCamera(quickConfig());
        QTRY_COMPARE_WITH_TIMEOUT(cameraAddedCalls, 1, 2000);
        QVERIFY(cameraAddedOnMainThread);

        EdsCameraRef first = firstCamera(&count);
        EdsCameraRef again = firstCamera();
        QCOMPARE(count, 1u);
        QVERIFY(first);
        QCOMPARE(again, first); // the same camera is the same reference in every list
        EdsDeviceInfo info{};
        QCOMPARE(EdsGetDeviceInfo(first, &info), EDS_ERR_OK);
        QCOMPARE(QString::fromLatin1(info.szDeviceDescription), QStringLiteral("Canon EOS 5D Mark IV"));
        QCOMPARE(info.deviceSubType, 1u);
        QCOMPARE(CameraSimulator::instance().callLog(id), QStringList{QStringLiteral("EdsGetDeviceInfo()")});

        EdsCameraListRef list = nullptr;
        EdsBaseRef outOfRange = nullptr;
        QCOMPARE(EdsGetCameraList(&list), EDS_ERR_OK);
        QCOMPARE(EdsGetChildAtIndex(list, 1, &outOfRange), EDS_ERR_INVALID_INDEX);
        EdsRelease(list);
        EdsRelease(again);
        EdsRelease(first);
        QCOMPARE(EdsTerminateSDK(), EDS_ERR_OK);
    }

    void camerasAddedBeforeTheHandlerAreListedWithoutCallback()
    {
        CameraSimulator::instance().attachCamera(quickConfig());
        QCOMPARE(EdsInitializeSDK(), EDS_ERR_OK);
        QCOMPARE(EdsSetCameraAddedHandler(onCameraAdded, &cameraAddedCalls), EDS_ERR_OK);
        QCOMPARE(EdsGetEvent(), EDS_ERR_OK);
        QCOMPARE(cameraAddedCalls, 0);
        EdsCameraRef camera = firstCamera();
        QVERIFY(camera);
        EdsRelease(camera);
        EdsTerminateSDK();
    }

    void switchingOffSendsShutdownAndCutsTheReferenceOff()
    {
        const int id = CameraSimulator::instance().attachCamera(quickConfig());
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);

        CameraSimulator::instance().triggerShutdown(id);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.ofKind(RecordedEvent::State, kEdsStateEvent_Shutdown).size(), 1, 2000);
        QVERIFY(!CameraSimulator::instance().cameraIds().contains(id));
        EdsUInt32 count = 99;
        QCOMPARE(firstCamera(&count), nullptr);
        QCOMPARE(count, 0u);
        EdsDeviceInfo info;
        QCOMPARE(EdsGetDeviceInfo(opened.camera, &info), EDS_ERR_COMM_DISCONNECTED);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_COMM_DISCONNECTED);
        QCOMPARE(EdsCloseSession(opened.camera), EDS_ERR_OK); // nothing left to close
    }

    void terminatingGivesNewReferencesAfterTheNextStart()
    {
        const int id = CameraSimulator::instance().attachCamera(quickConfig());
        QCOMPARE(EdsInitializeSDK(), EDS_ERR_OK);
        EdsCameraRef before = firstCamera();
        QCOMPARE(EdsOpenSession(before), EDS_ERR_OK);
        EventRecorder recorder;
        QCOMPARE(recorder.install(before), EDS_ERR_OK);
        CameraSimulator::instance().setModeDial(id, 2); // events queued, not yet delivered
        QCOMPARE(EdsTerminateSDK(), EDS_ERR_OK);
        QCoreApplication::processEvents();
        EdsGetEvent();
        QVERIFY(recorder.events.isEmpty()); // a terminated library calls nobody back
        QCOMPARE(EdsTerminateSDK(), EDS_ERR_INTERNAL_ERROR); // only after an initialisation

        QCOMPARE(EdsInitializeSDK(), EDS_ERR_OK);
        EdsCameraRef after = firstCamera();
        QVERIFY(after);
        QVERIFY(after != before);
        EdsDeviceInfo info;
        QCOMPARE(EdsGetDeviceInfo(before, &info), EDS_ERR_COMM_DISCONNECTED);
        QCOMPARE(readInt(after, kEdsPropID_Av), -1); // the session ended with the library
        QCOMPARE(EdsOpenSession(after), EDS_ERR_OK);
        QCOMPARE(readInt(after, kEdsPropID_Av), 0x30);
        QVERIFY(CameraSimulator::instance().cameraIds().contains(id));
        EdsRelease(before);
        EdsRelease(after);
        EdsTerminateSDK();
    }

    void defaultCameras_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("count");
        QTest::addColumn<EdsUInt32>("subType");
        QTest::addColumn<QString>("description");
        QTest::newRow("unset") << QString() << 1 << 1u << "Canon EOS 5D Mark IV";
        QTest::newRow("none") << "0" << 0 << 0u << "";
        QTest::newRow("two") << "2" << 2 << 1u << "Canon EOS 5D Mark IV";
        QTest::newRow("legacy") << "legacy" << 1 << 0u << "Canon EOS 40D";
    }
    void defaultCameras()
    {
        QFETCH(QString, setting);
        QFETCH(int, count);
        QFETCH(EdsUInt32, subType);
        QFETCH(QString, description);
        if (setting.isNull())
            qunsetenv("KORVELLE_SIMULATED_CAMERAS");
        else
            qputenv("KORVELLE_SIMULATED_CAMERAS", setting.toLatin1());
        CameraSimulator::instance().attachDefaultCameras();
        qunsetenv("KORVELLE_SIMULATED_CAMERAS");
        QCOMPARE(CameraSimulator::instance().cameraIds().size(), count);
        if (count == 0)
            return;
        QCOMPARE(EdsInitializeSDK(), EDS_ERR_OK);
        EdsUInt32 listed = 0;
        EdsCameraRef camera = firstCamera(&listed);
        QCOMPARE(int(listed), count);
        EdsDeviceInfo info{};
        QCOMPARE(EdsGetDeviceInfo(camera, &info), EDS_ERR_OK);
        QCOMPARE(info.deviceSubType, subType);
        QCOMPARE(QString::fromLatin1(info.szDeviceDescription), description);
        EdsRelease(camera);
        EdsTerminateSDK();
    }
};

QTEST_GUILESS_MAIN(CameraDiscoveryTest)
#include "tst_CameraDiscovery.moc"
