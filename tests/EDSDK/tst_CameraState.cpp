/*
 * Checks what a simulated body keeps when persistence is on and it is detached and attached again.
 * The mode dial, aperture, quality and file counter come back from a JSON state file named after
 * the body, and SaveTo does not. changeAndShoot changes those settings and takes one RAW+JPEG
 * shot. With persistence off no file may appear, and a damaged file must be moved aside with a
 * warning and the factory settings used.
 */
#include "AppPaths.h"
#include "EDSDK.h"
#include "SdkTestSupport.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QDir>
#include <QtTest>

namespace {
// Same small picture size as the shooting tests; only the persistence flag varies.
SimulatedCameraConfig camera(bool persist)
{
    SimulatedCameraConfig config;
    config.persistState = persist;
    config.pictureWidth = 480;
    config.pictureHeight = 320;
    return config;
}

// Both attaches in a test share this one file, so a second attach reads what the first left.
QString stateFile()
{
    return QDir(AppPaths::stateDirectory()).filePath(QStringLiteral("SimulatedCamera-Canon-EOS-5D-Mark-IV.json"));
}

// Changes the settings a body remembers and takes one picture to the computer.
void changeAndShoot(int id, QStringList *names)
{
    // The dial is set before the body is opened, and the values written here are the ones the next
    // attach must report. A failed check only returns from this helper, not from the calling test.
    CameraSimulator::instance().setModeDial(id, 2);
    OpenedCamera opened;
    QVERIFY(opened.open(id));
    EventRecorder recorder;
    QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
    QCOMPARE(writeInt(opened.camera, kEdsPropID_Av, 0x38), EDS_ERR_OK);
    QCOMPARE(writeInt(opened.camera, kEdsPropID_ImageQuality, 0x00640013), EDS_ERR_OK);
    QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);
    QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_OK);
    // Two object events for the quality written above: the CR2 and the JPEG of one shot.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.ofKind(RecordedEvent::Object).size(), 2, 5000);
    for (const RecordedEvent &e : recorder.ofKind(RecordedEvent::Object))
        *names << e.itemName;
}
} // namespace

class CameraStateTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TimeSource::setScale(0.02); }
    void init() { CameraSimulator::instance().reset(); }

    void settingsAndFileCounterSurviveSwitchingOff()
    {
        QStringList names;
        const int first = CameraSimulator::instance().attachCamera(camera(true));
        changeAndShoot(first, &names);
        // Detaching is when the state is saved, so the file must exist right after.
        CameraSimulator::instance().detachCamera(first);
        QVERIFY(QFile::exists(stateFile()));

        const int again = CameraSimulator::instance().attachCamera(camera(true));
        QCOMPARE(CameraSimulator::instance().propertyValue(again, kEdsPropID_AEMode), 2);
        QCOMPARE(CameraSimulator::instance().propertyValue(again, kEdsPropID_Av), 0x38);
        QCOMPARE(CameraSimulator::instance().propertyValue(again, kEdsPropID_ImageQuality), 0x00640013);
        // Where pictures go is the computer's business, not the camera's memory.
        QCOMPARE(CameraSimulator::instance().propertyValue(again, kEdsPropID_SaveTo), kEdsSaveTo_Camera);
        changeAndShoot(again, &names);
        // IMG_0002 on the second body shows that the file counter came back from the file.
        QCOMPARE(names, (QStringList{"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0002.CR2", "IMG_0002.JPG"}));
    }

    void withoutPersistenceNothingIsWritten()
    {
        QStringList names;
        const int id = CameraSimulator::instance().attachCamera(camera(false));
        changeAndShoot(id, &names);
        CameraSimulator::instance().detachCamera(id);
        QVERIFY(!QFile::exists(stateFile()));
    }

    // The rows hold bytes that do not parse, JSON cut off, a top-level array, and fields of the
    // wrong type. They also hold well-formed files whose aperture or file counter is out of range.
    // Each file is rejected as a whole: even the valid modeDial 2 in the last two rows must come
    // back as the factory 3.
    void aDamagedStateFileGivesTheFactorySettings_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The explicit length keeps the NUL byte, which would otherwise end the string.
        QTest::newRow("not JSON") << QByteArray("\x00\xFF garbage", 10);
        QTest::newRow("cut short") << QByteArray("{\"modeDial\": 2, \"av\": 5");
        QTest::newRow("an array") << QByteArray("[1,2,3]");
        QTest::newRow("wrong types") << QByteArray("{\"modeDial\": \"Av\", \"av\": 56, \"fileNumber\": 3}");
        QTest::newRow("impossible aperture") << QByteArray(
            "{\"modeDial\":2,\"av\":153,\"tv\":107,\"iso\":72,\"exposureCompensation\":0,\"flashCompensation\":0,"
            "\"meteringMode\":3,\"afMode\":0,\"driveMode\":0,\"whiteBalance\":0,\"colorTemperature\":5200,"
            "\"pictureStyle\":129,\"imageQuality\":1310479,\"fileNumber\":3}");
        QTest::newRow("file counter out of range") << QByteArray(
            "{\"modeDial\":2,\"av\":56,\"tv\":107,\"iso\":72,\"exposureCompensation\":0,\"flashCompensation\":0,"
            "\"meteringMode\":3,\"afMode\":0,\"driveMode\":0,\"whiteBalance\":0,\"colorTemperature\":5200,"
            "\"pictureStyle\":129,\"imageQuality\":1310479,\"fileNumber\":0}");
    }
    void aDamagedStateFileGivesTheFactorySettings()
    {
        QFETCH(QByteArray, content);
        QFile file(stateFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        // The log names a reason, and the user's bytes are kept beside the file.
        const QString aside = stateFile() + ".corrupt";
        // The warning must carry the simulator's prefix followed by the path the bytes were moved
        // to. It must not contain "no error occurred", so a warning without a real reason fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Simulated camera: (?!.*no error occurred).*"
                                                              + QRegularExpression::escape(aside)));
        const int id = CameraSimulator::instance().attachCamera(camera(true));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The copy holds exactly the bytes written, so nothing the user had is lost.
        QCOMPARE(kept.readAll(), content);
        QCOMPARE(CameraSimulator::instance().propertyValue(id, kEdsPropID_AEMode), 3);
        QCOMPARE(CameraSimulator::instance().propertyValue(id, kEdsPropID_Av), 0x30);
        QStringList names;
        changeAndShoot(id, &names);
        // The file counter restarts at IMG_0001 along with the factory settings.
        QCOMPARE(names.first(), QStringLiteral("IMG_0001.CR2"));
    }
};

QTEST_GUILESS_MAIN(CameraStateTest)
#include "tst_CameraState.moc"
