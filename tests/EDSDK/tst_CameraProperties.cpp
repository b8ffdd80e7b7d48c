#include "EDSDK.h"
#include "SdkTestSupport.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QtTest>

using Ids = QList<EdsUInt32>;
using Values = QList<EdsInt32>;
Q_DECLARE_METATYPE(EdsError)

namespace {
SimulatedCameraConfig configWithSteps(bool thirds)
{
    SimulatedCameraConfig config;
    config.persistState = false;
    config.thirdStopIncrements = thirds;
    return config;
}
} // namespace

class CameraPropertiesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TimeSource::setScale(0.02); }
    void init() { CameraSimulator::instance().reset(); }

    void callsNeedAnOpenSession()
    {
        OpenedCamera opened;
        QVERIFY(opened.open(CameraSimulator::instance().attachCamera(configWithSteps(true))));
        QCOMPARE(EdsCloseSession(opened.camera), EDS_ERR_OK);
        EdsDataType type;
        EdsUInt32 size;
        EdsPropertyDesc desc;
        EdsCapacity capacity{0x7FFFFFFF, 0x1000, 1};
        QCOMPARE(EdsGetPropertySize(opened.camera, kEdsPropID_Av, 0, &type, &size), EDS_ERR_SESSION_NOT_OPEN);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Av, 0x28), EDS_ERR_SESSION_NOT_OPEN);
        QCOMPARE(EdsGetPropertyDesc(opened.camera, kEdsPropID_Av, &desc), EDS_ERR_SESSION_NOT_OPEN);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_SESSION_NOT_OPEN);
        QCOMPARE(EdsSendStatusCommand(opened.camera, kEdsCameraStatusCommand_UILock, 0), EDS_ERR_SESSION_NOT_OPEN);
        QCOMPARE(EdsSetCapacity(opened.camera, capacity), EDS_ERR_SESSION_NOT_OPEN);
        QCOMPARE(EdsOpenSession(opened.camera), EDS_ERR_OK);
        QCOMPARE(EdsSetCapacity(opened.camera, capacity), EDS_ERR_OK);
    }

    void everySupportedPropertyHasTypeValueAndList()
    {
        OpenedCamera opened;
        QVERIFY(opened.open(CameraSimulator::instance().attachCamera(configWithSteps(true))));
        const Ids ids = {0x2, 0xB, 0x100, 0x106, 0x107, 0x114, 0x400, 0x401, 0x402, 0x403, 0x404, 0x405,
                         0x406, 0x407, 0x408, 0x500, 0x501, 0x504, 0x507, 0x508, 0x50E};
        for (EdsUInt32 id : ids) {
            EdsDataType type = kEdsDataType_Unknown;
            EdsUInt32 size = 0;
            QCOMPARE(EdsGetPropertySize(opened.camera, id, 0, &type, &size), EDS_ERR_OK);
            if (id == kEdsPropID_ProductName) {
                char name[256] = {};
                QCOMPARE(type, kEdsDataType_String);
                QCOMPARE(EdsGetPropertyData(opened.camera, id, 0, sizeof name, name), EDS_ERR_OK);
                QCOMPARE(QString::fromLatin1(name), QStringLiteral("Canon EOS 5D Mark IV"));
                QCOMPARE(size, EdsUInt32(qstrlen(name) + 1));
            } else if (id == kEdsPropID_Evf_ZoomPosition) {
                QCOMPARE(type, kEdsDataType_Point);
                QCOMPARE(size, 8u);
            } else {
                QCOMPARE(type, kEdsDataType_UInt32);
                QCOMPARE(size, 4u);
                // In manual mode (the factory setting) every setting but the compensation can be chosen.
                const Values allowed = readDesc(opened.camera, id);
                QVERIFY2(id == kEdsPropID_AEMode || id == kEdsPropID_ExposureCompensation
                             || allowed.contains(readInt(opened.camera, id)),
                         qPrintable(QString::number(id, 16)));
            }
        }
        EdsDataType type;
        EdsUInt32 size;
        QCOMPARE(EdsGetPropertySize(opened.camera, kEdsPropID_FocusInfo, 0, &type, &size), EDS_ERR_NOT_SUPPORTED);
        QCOMPARE(EdsGetPropertySize(opened.camera, 0xFFFF, 0, &type, &size), EDS_ERR_NOT_SUPPORTED);
    }

    void writesAreCheckedAndAnswered_data()
    {
        QTest::addColumn<EdsInt32>("modeDial");
        QTest::addColumn<EdsUInt32>("property");
        QTest::addColumn<EdsInt32>("value");
        QTest::addColumn<EdsError>("expected");
        QTest::newRow("aperture in M") << 3 << EdsUInt32(kEdsPropID_Av) << 0x28 << EdsError(EDS_ERR_OK);
        QTest::newRow("aperture wider than the lens") << 3 << EdsUInt32(kEdsPropID_Av) << 0x10 << EdsError(EDS_ERR_DEVICE_INVALID_PARAMETER);
        QTest::newRow("shutter speed in Av") << 2 << EdsUInt32(kEdsPropID_Tv) << 0x68 << EdsError(EDS_ERR_DEVICE_INVALID_PARAMETER);
        QTest::newRow("shutter speed in Tv") << 1 << EdsUInt32(kEdsPropID_Tv) << 0x68 << EdsError(EDS_ERR_OK);
        QTest::newRow("compensation in Av") << 2 << EdsUInt32(kEdsPropID_ExposureCompensation) << 0xFD << EdsError(EDS_ERR_OK);
        QTest::newRow("sign-extended compensation") << 2 << EdsUInt32(kEdsPropID_ExposureCompensation) << EdsInt32(0xFFFFFFFD) << EdsError(EDS_ERR_DEVICE_INVALID_PARAMETER);
        QTest::newRow("mode dial is read-only") << 3 << EdsUInt32(kEdsPropID_AEMode) << 2 << EdsError(EDS_ERR_NOT_SUPPORTED);
        QTest::newRow("ISO in an automatic mode") << 0x16 << EdsUInt32(kEdsPropID_ISOSpeed) << 0x48 << EdsError(EDS_ERR_DEVICE_INVALID_PARAMETER);
        QTest::newRow("save target") << 3 << EdsUInt32(kEdsPropID_SaveTo) << EdsInt32(kEdsSaveTo_Both) << EdsError(EDS_ERR_OK);
        QTest::newRow("zoom 5") << 3 << EdsUInt32(kEdsPropID_Evf_Zoom) << 5 << EdsError(EDS_ERR_OK);
        QTest::newRow("zoom 3") << 3 << EdsUInt32(kEdsPropID_Evf_Zoom) << 3 << EdsError(EDS_ERR_DEVICE_INVALID_PARAMETER);
    }
    void writesAreCheckedAndAnswered()
    {
        QFETCH(EdsInt32, modeDial);
        QFETCH(EdsUInt32, property);
        QFETCH(EdsInt32, value);
        QFETCH(EdsError, expected);
        const int id = CameraSimulator::instance().attachCamera(configWithSteps(true));
        CameraSimulator::instance().setModeDial(id, modeDial);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        const EdsInt32 before = readInt(opened.camera, property);

        QCOMPARE(writeInt(opened.camera, property, value), expected);
        EdsGetEvent();
        if (expected == EDS_ERR_OK) {
            QCOMPARE(readInt(opened.camera, property), value);
            QCOMPARE(recorder.propertyIds(kEdsPropertyEvent_PropertyChanged), Ids{property});
        } else {
            QCOMPARE(readInt(opened.camera, property), before);
            QVERIFY(recorder.events.isEmpty());
        }
    }

    void shortWritesAreRefused()
    {
        OpenedCamera opened;
        QVERIFY(opened.open(CameraSimulator::instance().attachCamera(configWithSteps(true))));
        const quint16 small = 0x28;
        QCOMPARE(EdsSetPropertyData(opened.camera, kEdsPropID_Av, 0, sizeof small, &small), EDS_ERR_INVALID_LENGTH);
        const EdsPoint point{-5, 9999};
        QCOMPARE(EdsSetPropertyData(opened.camera, kEdsPropID_Evf_ZoomPosition, 0, sizeof point, &point), EDS_ERR_OK);
        EdsPoint read{};
        QCOMPARE(EdsGetPropertyData(opened.camera, kEdsPropID_Evf_ZoomPosition, 0, sizeof read, &read), EDS_ERR_OK);
        QCOMPARE(read.x, 0);     // the magnified area stays inside the picture
        QVERIFY(read.y < 704 && read.y > 0);
    }

    // Turning the dial: first the mode, then what changed with it, as a real body reports it.
    void modeDialSendsItsEvents_data()
    {
        QTest::addColumn<EdsInt32>("from");
        QTest::addColumn<EdsInt32>("to");
        QTest::addColumn<Ids>("changed");
        QTest::addColumn<Ids>("descChanged");
        QTest::newRow("M to Av") << 3 << 2 << Ids{0x400} << Ids{0x406, 0x407};
        QTest::newRow("M to Tv") << 3 << 1 << Ids{0x400} << Ids{0x405, 0x407};
        QTest::newRow("M to Bulb, no automatic ISO") << 3 << 4 << Ids{0x400, 0x402, 0x406} << Ids{0x402, 0x406};
        QTest::newRow("Av to P") << 2 << 0 << Ids{0x400} << Ids{0x405};
        QTest::newRow("P to automatic")
            << 0 << 0x16 << Ids{0x400, 0x106, 0x114, 0x404}
            << Ids{0x106, 0x114, 0x402, 0x403, 0x404, 0x407, 0x408};
    }
    void modeDialSendsItsEvents()
    {
        QFETCH(EdsInt32, from);
        QFETCH(EdsInt32, to);
        QFETCH(Ids, changed);
        QFETCH(Ids, descChanged);
        const int id = CameraSimulator::instance().attachCamera(configWithSteps(true));
        CameraSimulator::instance().setModeDial(id, from);
        CameraSimulator::instance().setPropertyValue(id, kEdsPropID_WhiteBalance, 1, false);
        CameraSimulator::instance().setPropertyValue(id, kEdsPropID_ISOSpeed, 0, false);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);

        CameraSimulator::instance().setModeDial(id, to);
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.events.isEmpty(), 2000);
        EdsGetEvent();
        QCOMPARE(recorder.events.first().id, EdsUInt32(kEdsPropID_AEMode));
        QCOMPARE(recorder.propertyIds(kEdsPropertyEvent_PropertyChanged), changed);
        Ids desc = recorder.propertyIds(kEdsPropertyEvent_PropertyDescChanged);
        std::sort(desc.begin(), desc.end());
        QCOMPARE(desc, descChanged);
        QCOMPARE(readInt(opened.camera, kEdsPropID_AEMode), to);
        // What a mode leaves to the camera cannot be chosen.
        QCOMPARE(readDesc(opened.camera, kEdsPropID_Tv).isEmpty(), !(to == 1 || to == 3));
        QCOMPARE(readDesc(opened.camera, kEdsPropID_Av).isEmpty(), !(to == 2 || to == 3 || to == 4));
    }

    void exposureStepsFollowTheCameraSetting_data()
    {
        QTest::addColumn<bool>("thirds");
        QTest::newRow("third stops") << true;
        QTest::newRow("half stops") << false;
    }
    void exposureStepsFollowTheCameraSetting()
    {
        QFETCH(bool, thirds);
        OpenedCamera opened;
        QVERIFY(opened.open(CameraSimulator::instance().attachCamera(configWithSteps(thirds))));
        const Values av = readDesc(opened.camera, kEdsPropID_Av);
        const Values tv = readDesc(opened.camera, kEdsPropID_Tv);
        QCOMPARE(av.first(), 0x20); // f/2.8
        QCOMPARE(av.last(), 0x50);  // f/22
        QCOMPARE(tv.last(), 0xA0);  // 1/8000
        QCOMPARE(av.contains(0x25) || av.contains(0x43), thirds);
        QCOMPARE(tv.contains(0x5B) || tv.contains(0x45), thirds);
        QCOMPARE(av.contains(0x2C) && tv.contains(0x5C), !thirds);
        QVERIFY(tv.contains(readInt(opened.camera, kEdsPropID_Tv)));
    }

    void scriptedFaultsDelaysAndTheCallLog()
    {
        const int id = CameraSimulator::instance().attachCamera(configWithSteps(true));
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        auto &simulator = CameraSimulator::instance();
        simulator.clearCallLog(id);
        simulator.failNextCalls(id, QStringLiteral("EdsSetPropertyData(0xB)"), EDS_ERR_DEVICE_BUSY, 2);
        simulator.failNextCalls(id, QStringLiteral("EdsSendStatusCommand"), EDS_ERR_DEVICE_INVALID);

        QCOMPARE(writeInt(opened.camera, kEdsPropID_Av, 0x28), EDS_ERR_OK); // another property
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, 2), EDS_ERR_DEVICE_BUSY);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, 2), EDS_ERR_DEVICE_BUSY);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, 2), EDS_ERR_OK);
        QCOMPARE(EdsSendStatusCommand(opened.camera, kEdsCameraStatusCommand_UILock, 0), EDS_ERR_DEVICE_INVALID);
        QCOMPARE(EdsSendStatusCommand(opened.camera, kEdsCameraStatusCommand_UILock, 0), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_Halfway_NonAF), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_OFF), EDS_ERR_OK);
        QCOMPARE(EdsSendStatusCommand(opened.camera, kEdsCameraStatusCommand_UIUnLock, 0), EDS_ERR_OK);
        EdsDataType type;
        EdsUInt32 size;
        QCOMPARE(EdsGetPropertySize(opened.camera, kEdsPropID_Tv, 0, &type, &size), EDS_ERR_OK);

        const QStringList expected = {
            "EdsSetPropertyData(0x405, 40)", "EdsSetPropertyData(0xb, 2)", "EdsSetPropertyData(0xb, 2)",
            "EdsSetPropertyData(0xb, 2)",    "EdsSendStatusCommand(0)",    "EdsSendStatusCommand(0)",
            "EdsSendCommand(4, 65537)",      "EdsSendCommand(4, 0)",       "EdsSendStatusCommand(1)",
            "EdsGetPropertySize(0x406)",
        };
        QCOMPARE(simulator.callLog(id), expected);

        // A slowed call takes at least its delay in program time.
        simulator.delayCalls(id, QStringLiteral("EdsGetPropertyDesc"), 2.0);
        QElapsedTimer timer;
        timer.start();
        readDesc(opened.camera, kEdsPropID_Av);
        QVERIFY(timer.elapsed() >= TimeSource::realMilliseconds(2.0) - 1);
    }

    void libraryCallsCanFailToo()
    {
        CameraSimulator::instance().attachCamera(configWithSteps(true));
        CameraSimulator::instance().failNextCalls(CameraSimulator::LibraryId, QStringLiteral("EdsGetCameraList"),
                                                  EDS_ERR_COMM_USB_BUS_ERR);
        QCOMPARE(EdsInitializeSDK(), EDS_ERR_OK);
        EdsCameraListRef list = nullptr;
        QCOMPARE(EdsGetCameraList(&list), EDS_ERR_COMM_USB_BUS_ERR);
        QCOMPARE(list, nullptr);
        QCOMPARE(EdsGetCameraList(&list), EDS_ERR_OK);
        EdsRelease(list);
        QVERIFY(CameraSimulator::instance().callLog(CameraSimulator::LibraryId).contains("EdsGetCameraList()"));
        EdsTerminateSDK();
    }
};

QTEST_GUILESS_MAIN(CameraPropertiesTest)
#include "tst_CameraProperties.moc"
