// Debian's gphoto2 program as an independent client of the PTP/IP responder: the responder
// runs in this process on a free loopback port, each case runs one gphoto2 command against it.
#include "Camera/EosCameraBridge.h"
#include "Simulator/CameraSimulator.h"
#include "Server/PtpIpResponder.h"
#include "SpawnedProgram.h"
#include "TimeSource.h"

#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// One simulated body, bridge and responder, built in initTestCase, serve every case. Settings left
// by one case, such as the image format, stay in place for the next, while each gphoto2 run
// connects afresh.
class Gphoto2ClientTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void summaryNamesTheBody();
    void listConfigHasTheExposureSettings();
    void setConfigChangesTheBody_data();
    void setConfigChangesTheBody();
    void aValueOutsideTheAllowedListIsRefused();
    void captureImageAndDownload_data();
    void captureImageAndDownload();
    void shotsInARow_data();
    void shotsInARow();
    void capturePreview();
    void servePtpIpCommandAnswersGphoto2_data();
    void servePtpIpCommandAnswersGphoto2();

private:
    // Runs gphoto2 with the responder's port and the camera named, in `directory`; the event
    // loop turns meanwhile, so that the camera library's callbacks arrive.
    int gphoto2(const QStringList &arguments, QString *output, const QString &directory = QString(),
                uint16_t port = 0, const QString &address = QStringLiteral("127.0.0.1"));

    int m_cameraId = 0;
    // The bridge the responder serves. Its object store shows what the body still holds.
    EosCameraBridge m_camera;
    std::unique_ptr<PtpIpResponder> m_responder;
    // The default working directory for gphoto2 runs.
    QTemporaryDir m_directory;
};

void Gphoto2ClientTest::initTestCase()
{
    // QSKIP in initTestCase skips every case, so nothing runs without gphoto2.
    if (QStandardPaths::findExecutable(QStringLiteral("gphoto2")).isEmpty())
        QSKIP("gphoto2 is not installed (scripts/install-deps.sh installs it)");
    TimeSource::setScale(0.05);
    SimulatedCameraConfig config;
    config.persistState = false;
    config.pictureWidth = 960;
    config.pictureHeight = 640;
    config.transferMegabytesPerSecond = 0;
    // Reset before attaching, so the body starts from the simulator's initial state.
    CameraSimulator::instance().reset();
    m_cameraId = CameraSimulator::instance().attachCamera(config);
    QCOMPARE(m_camera.open(), EdsError(EDS_ERR_OK));
    // The responder refers to the bridge, and cleanupTestCase destroys the responder first.
    m_responder = std::make_unique<PtpIpResponder>(m_camera);
    std::string error;
    // Port 0 lets the responder pick a free port, which gphoto2() reads back with port() on each
    // run.
    QVERIFY2(m_responder->listen(0, &error), error.c_str());
}

void Gphoto2ClientTest::cleanupTestCase()
{
    m_responder.reset();
    m_camera.close();
}

int Gphoto2ClientTest::gphoto2(const QStringList &arguments, QString *output, const QString &directory,
                               uint16_t responderPort, const QString &address)
{
    // libgphoto2 takes the event channel's port from the address too; without it, 15740.
    const QString port = QString::number(responderPort ? responderPort : m_responder->port());
    // The camera model is named explicitly, so gphoto2 uses that driver for the given port.
    const QStringList options{QStringLiteral("--port"), QStringLiteral("ptpip:%1:%2:%2").arg(address, port),
                              QStringLiteral("--camera"), QStringLiteral("Canon EOS (WLAN)")};
    const SpawnedProgram::Result result = SpawnedProgram::run(
        QStringLiteral("gphoto2"), options + arguments, directory.isEmpty() ? m_directory.path() : directory, 60000);
    *output = QString::fromLocal8Bit(result.output);
    return result.exitCode;
}

void Gphoto2ClientTest::summaryNamesTheBody()
{
    QString output;
    QCOMPARE(gphoto2({QStringLiteral("--summary")}, &output), 0);
    QVERIFY2(output.contains(QLatin1String("Model: Canon EOS 5D Mark IV")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("Canon EOS Capture")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("store_00010001")), qPrintable(output));
}

void Gphoto2ClientTest::listConfigHasTheExposureSettings()
{
    QString output;
    QCOMPARE(gphoto2({QStringLiteral("--list-config")}, &output), 0);
    // Only the presence of each path is checked, not its value.
    for (const char *name : {"/main/imgsettings/iso", "/main/capturesettings/aperture",
                             "/main/capturesettings/shutterspeed", "/main/settings/capturetarget"})
        QVERIFY2(output.contains(QLatin1String(name)), qPrintable(output));
}

void Gphoto2ClientTest::setConfigChangesTheBody_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<EdsPropertyID>("property");
    QTest::addColumn<EdsInt32>("code");
    // Each row gives gphoto2's setting name, its value before the change, the value to set, and
    // the raw code the body must then hold. For example, iso goes from 100 to 400 and must leave
    // the ISO property at 0x58.
    QTest::newRow("ISO") << "iso" << "100" << "400" << EdsPropertyID(kEdsPropID_ISOSpeed) << 0x58;
    QTest::newRow("aperture") << "aperture" << "5.6" << "8" << EdsPropertyID(kEdsPropID_Av) << 0x38;
    QTest::newRow("shutter speed") << "shutterspeed" << "1/80" << "1/250" << EdsPropertyID(kEdsPropID_Tv) << 0x78;
}

void Gphoto2ClientTest::setConfigChangesTheBody()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, value);
    QFETCH(EdsPropertyID, property);
    QFETCH(EdsInt32, code);
    QString output;
    QCOMPARE(gphoto2({QStringLiteral("--get-config"), name}, &output), 0);
    // Each row changes a different setting, so every row's "before" value is still the body's
    // starting value.
    QVERIFY2(output.contains(QStringLiteral("Current: %1\n").arg(before)), qPrintable(output));
    // A choice line ends with the value, so this checks that the new value is offered.
    QVERIFY2(output.contains(QStringLiteral(" %1\n").arg(value)), qPrintable(output)); // among the choices
    QCOMPARE(gphoto2({QStringLiteral("--set-config"), name + QLatin1Char('=') + value}, &output), 0);
    // Read from the simulator directly, behind the network.
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, property), code);
    QCOMPARE(gphoto2({QStringLiteral("--get-config"), name}, &output), 0);
    QVERIFY2(output.contains(QStringLiteral("Current: %1\n").arg(value)), qPrintable(output));
}

void Gphoto2ClientTest::aValueOutsideTheAllowedListIsRefused()
{
    // The lens stops at f/22: the body itself refuses f/32 and keeps its aperture.
    const EdsInt32 before = CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_Av);
    QString output;
    // A refused value must make gphoto2 exit with a non-zero code.
    QVERIFY(gphoto2({QStringLiteral("--set-config-value"), QStringLiteral("aperture=32")}, &output) != 0);
    QVERIFY2(output.contains(QLatin1String("0x201c")), qPrintable(output)); // invalid property value
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_Av), before);
}

void Gphoto2ClientTest::captureImageAndDownload_data()
{
    QTest::addColumn<QString>("imageFormat");
    QTest::addColumn<EdsInt32>("quality");
    QTest::addColumn<QStringList>("files");
    // Files are numbered in the order they arrive, so RAW+JPEG gives capt0000.cr2 and then
    // capt0001.jpg.
    QTest::newRow("JPEG") << "Large Fine JPEG" << 0x0013FF0F << QStringList{"capt0000.jpg"};
    QTest::newRow("RAW+JPEG") << "RAW + Large Fine JPEG" << 0x00640013 << QStringList{"capt0000.cr2", "capt0001.jpg"};
}

void Gphoto2ClientTest::captureImageAndDownload()
{
    QFETCH(QString, imageFormat);
    QFETCH(EdsInt32, quality);
    QFETCH(QStringList, files);
    QString output;
    QCOMPARE(gphoto2({QStringLiteral("--set-config"), QStringLiteral("imageformat=") + imageFormat}, &output), 0);
    QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_ImageQuality), quality);

    QTemporaryDir directory;
    // A fresh directory, so the listing holds only this shot's files.
    QCOMPARE(gphoto2({QStringLiteral("--capture-image-and-download")}, &output, directory.path()), 0);
    // QDir sorts the listing by name, which matches the order of the expected list.
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files), files);
    for (const QString &name : files) {
        QFile file(directory.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first 10 bytes are enough: a CR2 has "CR" at offsets 8 and 9.
        const QByteArray head = file.read(10);
        if (name.endsWith(QLatin1String(".jpg")))
            QCOMPARE(QImage(file.fileName()).size(), QSize(960, 640));
        else
            QCOMPARE(head.mid(8, 2), QByteArray("CR"));
    }
    // The pictures were for the computer only; once taken, the body holds nothing more.
    QVERIFY(m_camera.objects().handles().empty());
}

// gphoto2's capture as it runs against a body: it half-presses and waits for the focus, then
// waits for the end of the shot before it looks for its last files or shoots again.
void Gphoto2ClientTest::shotsInARow_data()
{
    QTest::addColumn<QString>("imageFormat");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("files");
    const QStringList oneShot{QStringLiteral("--capture-image-and-download")};
    // "-F 3 -I 1" asks for three frames, one second apart, in a single run.
    const QStringList threeFrames{QStringLiteral("--capture-image-and-download"), QStringLiteral("-F"), QStringLiteral("3"),
                                  QStringLiteral("-I"), QStringLiteral("1")};
    // `files` counts every file of every run: three RAW+JPEG runs, or three RAW+JPEG frames, each
    // make 6, while three JPEG runs make 3.
    QTest::newRow("three runs, JPEG") << "Large Fine JPEG" << 3 << oneShot << 3;
    QTest::newRow("three runs, RAW+JPEG") << "RAW + Large Fine JPEG" << 3 << oneShot << 6;
    QTest::newRow("three frames, RAW+JPEG") << "RAW + Large Fine JPEG" << 1 << threeFrames << 6;
}

void Gphoto2ClientTest::shotsInARow()
{
    QFETCH(QString, imageFormat);
    QFETCH(int, runs);
    QFETCH(QStringList, arguments);
    QFETCH(int, files);
    QString output;
    QCOMPARE(gphoto2({QStringLiteral("--set-config"), QStringLiteral("imageformat=") + imageFormat}, &output), 0);
    QTemporaryDir directory;
    for (int run = 0; run < runs; ++run) {
        // Each run within a minute (gphoto2 is stopped then); on a body a shot takes a second or so.
        const QStringList named{QStringLiteral("--filename"), QStringLiteral("run%1-%n.%C").arg(run)};
        QCOMPARE(gphoto2(arguments + named, &output, directory.path()), 0);
        // Exit code 0 alone is not enough: a "Busy" or "ERROR" line in the output also fails the
        // run.
        QVERIFY2(!output.contains(QLatin1String("Busy")) && !output.contains(QLatin1String("ERROR")), qPrintable(output));
    }
    // Every picture of every shot, none left behind on the body.
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files).size(), files);
    QVERIFY(m_camera.objects().handles().empty());
}

void Gphoto2ClientTest::capturePreview()
{
    QTemporaryDir directory;
    QString output;
    QCOMPARE(gphoto2({QStringLiteral("--capture-preview")}, &output, directory.path()), 0);
    // The preview is read back from the file gphoto2 wrote in the working directory.
    const QImage frame(directory.filePath(QStringLiteral("capture_preview.jpg")));
    QVERIFY2(!frame.isNull(), qPrintable(output));
    // The frame must be 1056 by 704, not the 960 by 640 picture size.
    QCOMPARE(frame.size(), QSize(1056, 704));
}

void Gphoto2ClientTest::servePtpIpCommandAnswersGphoto2_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("address");
    QTest::newRow("this computer") << QStringList() << "127.0.0.1";
    QTest::newRow("the address asked for") << QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.2")}
                                           << "127.0.0.2";
}

// Starts serve-ptpip on a free port, reads the address and port from its first line, runs a
// gphoto2 summary against it, then stops it with terminate.
void Gphoto2ClientTest::servePtpIpCommandAnswersGphoto2()
{
#ifndef KORVELLE_CLI
    QSKIP("korvelle-cli is not built");
#else
    QFETCH(QStringList, options);
    QFETCH(QString, address);
    QProcess server;
    server.start(QStringLiteral(KORVELLE_CLI),
                 QStringList{QStringLiteral("serve-ptpip"), QStringLiteral("--port"), QStringLiteral("0")} + options);
    // First line: "Canon EOS 5D Mark IV on ptpip:ADDRESS:PORT".
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 20000);
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    // The last colon-separated field is the port. toUShort gives 0 when that field is not a
    // number, and the next check rejects 0.
    const uint16_t port = line.section(QLatin1Char(':'), -1).toUShort();
    QVERIFY2(line.startsWith(QStringLiteral("Canon EOS 5D Mark IV on ptpip:%1:").arg(address)) && port != 0,
             qPrintable(line));
    QString output;
    // The address and port are passed explicitly, so this run reaches the spawned server and not
    // the in-process responder.
    QCOMPARE(gphoto2({QStringLiteral("--summary")}, &output, QString(), port, address), 0);
    QVERIFY2(output.contains(QLatin1String("Model: Canon EOS 5D Mark IV")), qPrintable(output));
    server.terminate(); // Ctrl-C or a terminate request stops it cleanly
    QVERIFY(server.waitForFinished(20000));
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
#endif
}

QTEST_GUILESS_MAIN(Gphoto2ClientTest)
#include "tst_Gphoto2Client.moc"
