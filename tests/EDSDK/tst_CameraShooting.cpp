/*
 * Drives simulated camera bodies through EDSDK calls the way a client would. Each test resets the
 * simulator, attaches a small body, opens it and installs an EventRecorder. It then presses the
 * shutter or sends commands and waits with QTRY for the object and state events the body raises.
 * The helpers pick those events out by kind, download an offered item into a memory stream, and
 * measure downloaded pictures so that focus and exposure changes can be compared as numbers.
 * Downloads to files, progress callbacks, cancellation and the rules for opening file streams are
 * checked too.
 */
#include "EDSDK.h"
#include "SdkTestSupport.h"
#include "Simulator/CameraSimulator.h"
#include "Simulator/SimulatedCamera.h"
#include "TimeSource.h"

#include <QImage>
#include <QtTest>
#include <cmath>
#include <sys/stat.h>

namespace {
// Persistence is off, so no state file is read or written between tests. The focus test checks
// downloaded pictures against this 480 x 320 size.
SimulatedCameraConfig smallCamera()
{
    SimulatedCameraConfig config;
    config.persistState = false;
    config.pictureWidth = 480;
    config.pictureHeight = 320;
    return config;
}

// Names of the items the body asked the host to transfer, in the order the recorder got them. A
// card-only shot raises none, so the list stays empty.
QStringList requestedNames(const EventRecorder &recorder)
{
    QStringList names;
    for (const RecordedEvent &e : recorder.ofKind(RecordedEvent::Object, kEdsObjectEvent_DirItemRequestTransfer))
        names << e.itemName;
    return names;
}

EdsError press(EdsCameraRef camera, EdsInt32 parameter)
{
    return EdsSendCommand(camera, kEdsCameraCommand_PressShutterButton, parameter);
}

// Pulls one offered item into a memory stream and returns its bytes. The steps run in order and
// stop at the first failure, and then an empty array comes back. The stream is released whenever
// it was created, whether or not the download succeeded.
QByteArray download(EdsDirectoryItemRef item)
{
    EdsDirectoryItemInfo info{};
    EdsStreamRef stream = nullptr;
    QByteArray bytes;
    if (EdsGetDirectoryItemInfo(item, &info) == EDS_ERR_OK && EdsCreateMemoryStream(0, &stream) == EDS_ERR_OK
        && EdsDownload(item, info.size, stream) == EDS_ERR_OK && EdsDownloadComplete(item) == EDS_ERR_OK) {
        // The bytes are copied out of the stream's buffer before the stream is released below.
        EdsVoid *data = nullptr;
        EdsUInt64 length = 0;
        if (EdsGetPointer(stream, &data) == EDS_ERR_OK && EdsGetLength(stream, &length) == EDS_ERR_OK)
            bytes = QByteArray(static_cast<const char *>(data), qsizetype(length));
    }
    if (stream)
        EdsRelease(stream);
    return bytes;
}

// Mean grey level, and mean difference between horizontal neighbours (falls as the picture blurs).
double brightness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    // Averages over width x height pixels, which is 153600 for a 480 x 320 picture.
    return sum / (image.width() * image.height());
}

// Divides by height x (width - 1), the number of neighbour pairs: 320 rows x 479 pairs = 153280
// for the pictures here.
double sharpness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width(); ++x)
            sum += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)));
    return sum / (image.height() * (image.width() - 1));
}

// Context handed to onProgress. It collects every percentage reported, and cancelAt is the first
// percentage at which the callback asks to cancel. The default 101 lies above any percentage up to
// 100, so a download runs to the end unless a test lowers it.
struct ProgressLog
{
    QList<EdsUInt32> percents;
    EdsUInt32 cancelAt = 101;
};

// Records each report and sets the cancel flag from the threshold. With cancelAt 30, reports of 10
// and 20 pass, and the first report of 30 or more cancels. It always returns EDS_ERR_OK, so only
// the flag can stop a transfer.
EdsError onProgress(EdsUInt32 percent, EdsVoid *context, EdsBool *cancel)
{
    auto *log = static_cast<ProgressLog *>(context);
    log->percents << percent;
    *cancel = percent >= log->cancelAt;
    return EDS_ERR_OK;
}
} // namespace

class CameraShootingTest : public QObject
{
    Q_OBJECT
private slots:
    // The scale holds for every test in the class. Waits such as the 15-second exposure finishing
    // within 5000 ms rely on it.
    void initTestCase() { TimeSource::setScale(0.02); }
    // Each test starts from an empty simulator, which is why every expected file name below starts
    // again at IMG_0001.
    void init() { CameraSimulator::instance().reset(); }

    // Each row gives the quality and destination written before two shots, and every name the host
    // is asked to transfer, in order. The card-only row expects none.
    void eachShotOffersItsFiles_data()
    {
        QTest::addColumn<EdsInt32>("quality");
        QTest::addColumn<EdsInt32>("saveTo");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("JPEG to the computer") << 0x0013FF0F << EdsInt32(kEdsSaveTo_Host)
                                              << QStringList{"IMG_0001.JPG", "IMG_0002.JPG"};
        QTest::newRow("RAW+JPEG to both") << 0x00640013 << EdsInt32(kEdsSaveTo_Both)
                                          << QStringList{"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0002.CR2", "IMG_0002.JPG"};
        QTest::newRow("RAW only") << 0x0064FF0F << EdsInt32(kEdsSaveTo_Host)
                                  << QStringList{"IMG_0001.CR2", "IMG_0002.CR2"};
        QTest::newRow("card only") << 0x00640013 << EdsInt32(kEdsSaveTo_Camera) << QStringList{};
    }
    void eachShotOffersItsFiles()
    {
        QFETCH(EdsInt32, quality);
        QFETCH(EdsInt32, saveTo);
        QFETCH(QStringList, names);
        const int id = CameraSimulator::instance().attachCamera(smallCamera());
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_ImageQuality, quality), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, saveTo), EDS_ERR_OK);

        // Shot 1 goes through a full press and release, and shot 2 through TakePicture, so both
        // routes must offer the same files.
        for (int shot = 1; shot <= 2; ++shot) {
            if (shot == 1) {
                QCOMPARE(press(opened.camera, kEdsCameraCommand_ShutterButton_Completely), EDS_ERR_OK);
                QCOMPARE(press(opened.camera, kEdsCameraCommand_ShutterButton_OFF), EDS_ERR_OK);
            } else {
                QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_OK);
            }
            // Busy until the picture is done; the write repeats the same value.
            QTRY_COMPARE_WITH_TIMEOUT(writeInt(opened.camera, kEdsPropID_SaveTo, saveTo), EDS_ERR_OK, 5000);
            // Waits for half the expected names after shot 1 and all of them after shot 2. With
            // four names that is 4 x 1 / 2 = 2, then 4; the card-only row waits for 0.
            QTRY_COMPARE_WITH_TIMEOUT(requestedNames(recorder).size(), names.size() * shot / 2, 5000);
        }
        // Checks the order as well, such as the CR2 coming before the JPEG of the same shot.
        QCOMPARE(requestedNames(recorder), names);
    }

    // While a long exposure runs, a further press and a property write fail as busy, but a read
    // still succeeds. Once the file is offered, the same write goes through.
    void theCameraIsBusyWhileExposing()
    {
        const int id = CameraSimulator::instance().attachCamera(smallCamera());
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Tv, 0x18), EDS_ERR_OK); // 15 seconds

        QCOMPARE(press(opened.camera, kEdsCameraCommand_ShutterButton_Completely_NonAF), EDS_ERR_OK);
        QCOMPARE(press(opened.camera, kEdsCameraCommand_ShutterButton_Completely), EDS_ERR_DEVICE_BUSY);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Tv, 0x20), EDS_ERR_DEVICE_BUSY);
        QCOMPARE(readInt(opened.camera, kEdsPropID_Tv), 0x18); // reading is fine
        QTRY_COMPARE_WITH_TIMEOUT(requestedNames(recorder), QStringList{"IMG_0001.JPG"}, 5000);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Tv, 0x20), EDS_ERR_OK);
    }

    // A legacy body without PressShutterButton support rejects the press as an invalid parameter
    // but shoots with TakePicture. It starts bulb only after the shutter speed is written.
    void olderBodiesShootWithTakePictureAndBulbCommands()
    {
        SimulatedCameraConfig config = smallCamera();
        config.pressShutterButtonUnsupported = true;
        config.legacyProtocol = true;
        const int id = CameraSimulator::instance().attachCamera(config);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);

        QCOMPARE(press(opened.camera, kEdsCameraCommand_ShutterButton_Completely), EDS_ERR_INVALID_PARAMETER);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_OK);
        QTRY_COMPARE_WITH_TIMEOUT(requestedNames(recorder), QStringList{"IMG_0001.JPG"}, 5000);

        // Bulb on this body is the shutter speed 0x0C in M.
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_BulbStart, 1), EDS_ERR_DEVICE_INVALID_PARAMETER);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Tv, 0x0C), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_BulbStart, 1), EDS_ERR_OK);
        // BulbEnd is sent only after at least one exposure-time report, so the exposure has really
        // begun.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.ofKind(RecordedEvent::State, kEdsStateEvent_BulbExposureTime).isEmpty(), 5000);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_BulbEnd, 0), EDS_ERR_OK);
        // Two names in all: one from TakePicture and one from the bulb exposure.
        QTRY_COMPARE_WITH_TIMEOUT(requestedNames(recorder).size(), 2, 5000);
    }

    // With the dial at 4, a NonAF full press held down must report exposure times of 1, 2 and 3
    // seconds. The call log must show the press wrapped in the UI lock and unlock.
    void bulbReportsEverySecondWhileTheButtonIsHeld()
    {
        const int id = CameraSimulator::instance().attachCamera(smallCamera());
        CameraSimulator::instance().setModeDial(id, 4);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);

        QCOMPARE(EdsSendStatusCommand(opened.camera, kEdsCameraStatusCommand_UILock, 0), EDS_ERR_OK);
        QCOMPARE(press(opened.camera, kEdsCameraCommand_ShutterButton_Completely_NonAF), EDS_ERR_OK);
        QCOMPARE(EdsSendStatusCommand(opened.camera, kEdsCameraStatusCommand_UIUnLock, 0), EDS_ERR_OK);
        // The button is held until three reports have arrived, so the release lands after at least
        // three reported seconds.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ofKind(RecordedEvent::State, kEdsStateEvent_BulbExposureTime).size() >= 3, 5000);
        QCOMPARE(press(opened.camera, kEdsCameraCommand_ShutterButton_OFF), EDS_ERR_OK);
        QTRY_COMPARE_WITH_TIMEOUT(requestedNames(recorder), QStringList{"IMG_0001.JPG"}, 5000);

        QList<EdsUInt32> seconds;
        for (const RecordedEvent &e : recorder.ofKind(RecordedEvent::State, kEdsStateEvent_BulbExposureTime))
            seconds << e.parameter;
        // Only the first three are checked, because more may arrive before the release is handled.
        QCOMPARE(seconds.mid(0, 3), (QList<EdsUInt32>{1, 2, 3}));
        const QStringList log = CameraSimulator::instance().callLog(id);
        // Takes the three log entries starting at the first UI lock, so the lock, the press and
        // the unlock must appear one right after another in that order.
        QCOMPARE(log.mid(log.indexOf("EdsSendStatusCommand(0)"), 3),
                 (QStringList{"EdsSendStatusCommand(0)", "EdsSendCommand(4, 65539)", "EdsSendStatusCommand(1)"}));
    }

    // Two bodies get the same warning, but only one is opened and extends its timer; the other is
    // left to switch off.
    void aCameraAboutToSwitchOffStaysOnWhenExtended()
    {
        SimulatedCameraConfig config = smallCamera();
        config.willSoonShutDownSeconds = 5;
        const int kept = CameraSimulator::instance().attachCamera(config);
        OpenedCamera opened;
        QVERIFY(opened.open(kept));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        // This body is attached but never opened, so nothing the client sends can keep it on.
        const int idle = CameraSimulator::instance().attachCamera(config);

        CameraSimulator::instance().triggerWillSoonShutDown(kept);
        CameraSimulator::instance().triggerWillSoonShutDown(idle);
        // Only the opened body has a recorder, so exactly one warning is expected. Its parameter
        // carries the configured 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.ofKind(RecordedEvent::State, kEdsStateEvent_WillSoonShutDown).size(), 1, 2000);
        QCOMPARE(recorder.ofKind(RecordedEvent::State, kEdsStateEvent_WillSoonShutDown).first().parameter, 5u);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_ExtendShutDownTimer, 0), EDS_ERR_OK);

        // The idle body dropping out of the simulator's list shows its countdown ran. The kept one
        // must still be listed, with no Shutdown event and exactly one timer update in answer to
        // the extend command.
        QTRY_VERIFY_WITH_TIMEOUT(!CameraSimulator::instance().cameraIds().contains(idle), 5000);
        QVERIFY(CameraSimulator::instance().cameraIds().contains(kept));
        QVERIFY(recorder.ofKind(RecordedEvent::State, kEdsStateEvent_Shutdown).isEmpty());
        QCOMPARE(recorder.ofKind(RecordedEvent::State, kEdsStateEvent_ShutDownTimerUpdate).size(), 1);
    }

    // With no client activity the body warns first and then shuts down. The first recorded event
    // must be the warning, and the body must leave the simulator's list.
    void anIdleCameraSwitchesItselfOff()
    {
        SimulatedCameraConfig config = smallCamera();
        config.autoPowerOffSeconds = 2;
        config.willSoonShutDownSeconds = 1;
        const int id = CameraSimulator::instance().attachCamera(config);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.ofKind(RecordedEvent::State, kEdsStateEvent_Shutdown).size(), 1, 5000);
        QCOMPARE(recorder.events.first().event, EdsUInt32(kEdsStateEvent_WillSoonShutDown));
        QVERIFY(!CameraSimulator::instance().cameraIds().contains(id));
    }

    // RAW plus JPEG gives two items. Each is written through a file stream with periodic progress
    // to a file of its own name, and then the file's size and leading bytes are checked.
    void downloadWritesTheFileWithProgress()
    {
        const int id = CameraSimulator::instance().attachCamera(smallCamera());
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_ImageQuality, 0x00640013), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_OK);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.items.size(), 2, 5000);

        QTemporaryDir folder;
        for (EdsBaseRef item : recorder.items) {
            EdsDirectoryItemInfo info{};
            QCOMPARE(EdsGetDirectoryItemInfo(item, &info), EDS_ERR_OK);
            const QString path = folder.filePath(QString::fromLatin1(info.szFileName));
            EdsStreamRef stream = nullptr;
            QCOMPARE(EdsCreateFileStreamEx(path.toUtf8().constData(), kEdsFileCreateDisposition_CreateAlways,
                                           kEdsAccess_ReadWrite, &stream), EDS_ERR_OK);
            ProgressLog progress;
            QCOMPARE(EdsSetProgressCallback(stream, onProgress, kEdsProgressOption_Periodically, &progress), EDS_ERR_OK);
            QCOMPARE(EdsDownload(item, info.size, stream), EDS_ERR_OK);
            QCOMPARE(EdsDownloadComplete(item), EDS_ERR_OK);
            // EdsRelease returns the remaining reference count. Zero means this was the last
            // reference, before the file is read back.
            QCOMPARE(EdsRelease(stream), 0u);

            // At least five reports, never going down, ending at exactly 100.
            QVERIFY(progress.percents.size() >= 5);
            QVERIFY(std::is_sorted(progress.percents.begin(), progress.percents.end()));
            QCOMPARE(progress.percents.last(), 100u);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QCOMPARE(bytes.size(), qsizetype(info.size));
            // A JPEG must start with the FF D8 start-of-image marker, and the CR2 with a
            // little-endian TIFF header.
            QVERIFY(path.endsWith(".JPG") ? bytes.startsWith("\xFF\xD8") : bytes.startsWith("II*\0"));
            // The camera no longer has the file once the transfer is complete.
            QCOMPARE(EdsGetDirectoryItemInfo(item, &info), EDS_ERR_FILE_NOT_FOUND);
        }
    }

    // The camera keeps the scene of its last shots: a shot after the lens moved must show the
    // new focus, and a shot with another exposure but the same focus its own brightness.
    void eachPictureShowsTheFocusAndExposureOfItsShot()
    {
        const int id = CameraSimulator::instance().attachCamera(smallCamera());
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_PC), EDS_ERR_OK); // drives the lens
        QList<QImage> pictures;
        // Waits for one more offered item, downloads it and checks its size against smallCamera.
        // It then waits until SaveTo can be written again, which marks the body idle. A failed
        // check inside only returns from the lambda, so the caller tests currentTestFailed after
        // each shot.
        const auto shoot = [&](EdsInt32 press) {
            QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_PressShutterButton, press), EDS_ERR_OK);
            QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_OFF), EDS_ERR_OK);
            QTRY_COMPARE_WITH_TIMEOUT(recorder.items.size(), pictures.size() + 1, 5000);
            const QImage picture = QImage::fromData(download(recorder.items.last()), "JPEG");
            QCOMPARE(picture.size(), QSize(480, 320));
            pictures << picture;
            QTRY_COMPARE_WITH_TIMEOUT(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK, 5000); // done
        };

        shoot(kEdsCameraCommand_ShutterButton_Completely); // focused by the camera
        QVERIFY(!QTest::currentTestFailed());
        // Two Far3 drives move the lens off the focus found for the first shot. Shot 2 uses NonAF,
        // so the camera does not refocus.
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far3), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_DriveLensEvf, kEdsEvfDriveLens_Far3), EDS_ERR_OK);
        shoot(kEdsCameraCommand_ShutterButton_Completely_NonAF);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(writeInt(opened.camera, kEdsPropID_ISOSpeed, 0x58), EDS_ERR_OK); // two stops more
        shoot(kEdsCameraCommand_ShutterButton_Completely_NonAF);
        QVERIFY(!QTest::currentTestFailed());
        shoot(kEdsCameraCommand_ShutterButton_Completely);
        QVERIFY(!QTest::currentTestFailed());

        // Each check pairs shots that differ in one factor. Shot 1 is blurred against 0. Shot 2 is
        // brighter than 1, with sharpness within 20% of shot 0's. Shot 3 is refocused by AF,
        // sharper than 2, and within 10% of its brightness. The VERIFY2 messages print both
        // measurements.
        QVERIFY2(sharpness(pictures[1]) < sharpness(pictures[0]) * 0.8,
                 qPrintable(QStringLiteral("%1 %2").arg(sharpness(pictures[0])).arg(sharpness(pictures[1]))));
        QVERIFY2(brightness(pictures[2]) > brightness(pictures[1]) * 1.3,
                 qPrintable(QStringLiteral("%1 %2").arg(brightness(pictures[1])).arg(brightness(pictures[2]))));
        QVERIFY(std::abs(sharpness(pictures[2]) - sharpness(pictures[1])) < sharpness(pictures[0]) * 0.2);
        QVERIFY2(sharpness(pictures[3]) > sharpness(pictures[2]) * 1.25,
                 qPrintable(QStringLiteral("%1 %2").arg(sharpness(pictures[2])).arg(sharpness(pictures[3]))));
        QVERIFY(std::abs(brightness(pictures[3]) - brightness(pictures[2])) < brightness(pictures[2]) * 0.1);
    }

    // Once the settings stand still after a change, the camera encodes the next shot ahead from
    // the scene it keeps, and the shot shows the new settings. Before the session's first shot
    // it keeps no scene, and paints none ahead.
    void theNextShotIsDevelopedAheadAfterAChange()
    {
        const int id = CameraSimulator::instance().attachCamera(smallCamera());
        // The simulated body itself is fetched so the test can read how many pictures it encoded
        // ahead.
        const auto simulated = CameraSimulator::instance().camera(id);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_ISOSpeed, 0x48), EDS_ERR_OK);
        QList<QImage> pictures;
        const auto shoot = [&] {
            QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_OK);
            QTRY_COMPARE_WITH_TIMEOUT(recorder.items.size(), pictures.size() + 1, 5000);
            pictures << QImage::fromData(download(recorder.items.last()), "JPEG");
            QTRY_COMPARE_WITH_TIMEOUT(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK, 5000); // done
        };
        shoot();
        QVERIFY(!QTest::currentTestFailed());
        // The session's first shot has no kept scene to develop from, so the count is still 0
        // afterwards.
        QCOMPARE(simulated->picturesDevelopedAhead(), 0);

        QCOMPARE(writeInt(opened.camera, kEdsPropID_ISOSpeed, 0x58), EDS_ERR_OK); // two stops more
        // After the ISO write, the body must develop one picture ahead on its own, before the next
        // shot is requested.
        QTRY_COMPARE_WITH_TIMEOUT(simulated->picturesDevelopedAhead(), 1, 5000);
        shoot();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(brightness(pictures[1]) > brightness(pictures[0]) * 1.3,
                 qPrintable(QStringLiteral("%1 %2").arg(brightness(pictures[0])).arg(brightness(pictures[1]))));
    }

    // The disk-full row writes to /dev/full. The other row writes to a temporary file and cancels
    // from the callback at 30%.
    void aDownloadThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<EdsUInt32>("cancelAt");
        QTest::addColumn<EdsError>("expected");
        QTest::newRow("disk full") << "/dev/full" << 101u << EdsError(EDS_ERR_FILE_DISK_FULL_ERROR);
        QTest::newRow("cancelled by the callback") << "" << 30u << EdsError(EDS_ERR_OPERATION_CANCELLED);
    }
    void aDownloadThatCannotBeWrittenFails()
    {
        QFETCH(QString, target);
        QFETCH(EdsUInt32, cancelAt);
        QFETCH(EdsError, expected);
        // Only the /dev/full row can be skipped; the cancel row has an empty target and always
        // runs.
        if (!target.isEmpty() && !QFile::exists(target))
            QSKIP("no /dev/full here");
        const int id = CameraSimulator::instance().attachCamera(smallCamera());
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);
        QCOMPARE(EdsSendCommand(opened.camera, kEdsCameraCommand_TakePicture, 0), EDS_ERR_OK);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.items.size(), 1, 5000);

        QTemporaryDir folder;
        const QString path = target.isEmpty() ? folder.filePath("IMG_0001.JPG") : target;
        EdsStreamRef stream = nullptr;
        QCOMPARE(EdsCreateFileStreamEx(path.toUtf8().constData(), kEdsFileCreateDisposition_CreateAlways,
                                       kEdsAccess_ReadWrite, &stream), EDS_ERR_OK);
        ProgressLog progress;
        progress.cancelAt = cancelAt;
        EdsSetProgressCallback(stream, onProgress, kEdsProgressOption_Periodically, &progress);
        EdsDirectoryItemInfo info{};
        QCOMPARE(EdsGetDirectoryItemInfo(recorder.items.first(), &info), EDS_ERR_OK);
        // Either failure must come back from EdsDownload itself, and 100% must never be reported.
        QCOMPARE(EdsDownload(recorder.items.first(), info.size, stream), expected);
        QVERIFY(!progress.percents.contains(100));
        // After the failed transfer, EdsDownloadCancel must still succeed for the item.
        QCOMPARE(EdsDownloadCancel(recorder.items.first()), EDS_ERR_OK);
        EdsRelease(stream);
    }

    // OpenExisting on a missing file and CreateAlways in a missing folder both fail as not found
    // and leave the stream null. CreateAlways on a missing file creates it empty.
    void fileStreamsOpenOrCreate()
    {
        QTemporaryDir folder;
        const QByteArray missing = folder.filePath("missing.jpg").toUtf8();
        EdsStreamRef stream = nullptr;
        QCOMPARE(EdsCreateFileStreamEx(missing.constData(), kEdsFileCreateDisposition_OpenExisting, kEdsAccess_Read, &stream),
                 EDS_ERR_FILE_NOT_FOUND);
        QCOMPARE(stream, nullptr);
        QCOMPARE(EdsCreateFileStreamEx(folder.filePath("no/such/folder.jpg").toUtf8().constData(),
                                       kEdsFileCreateDisposition_CreateAlways, kEdsAccess_ReadWrite, &stream),
                 EDS_ERR_FILE_NOT_FOUND);
        QCOMPARE(EdsCreateFileStreamEx(missing.constData(), kEdsFileCreateDisposition_CreateAlways, kEdsAccess_ReadWrite, &stream),
                 EDS_ERR_OK);
        // Preset to 99, so a call that left it untouched could not pass as length 0.
        EdsUInt64 length = 99;
        QCOMPARE(EdsGetLength(stream, &length), EDS_ERR_OK);
        QCOMPARE(length, 0u);
        EdsRelease(stream);
        QVERIFY(QFile::exists(QString::fromUtf8(missing)));

        // Only regular files: a FIFO would wait for a writer for ever, a folder is no picture.
        const QByteArray fifo = folder.filePath("pipe.jpg").toUtf8();
        // Mode 0600 gives the owner read and write access only.
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // The FIFO and the temporary folder itself must both be refused as open errors, with the
        // stream left null.
        for (const QByteArray &path : {fifo, folder.path().toUtf8()}) {
            stream = nullptr;
            QCOMPARE(EdsCreateFileStreamEx(path.constData(), kEdsFileCreateDisposition_OpenExisting, kEdsAccess_Read, &stream),
                     EDS_ERR_FILE_OPEN_ERROR);
            QCOMPARE(stream, nullptr);
        }
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(CameraShootingTest)
#include "tst_CameraShooting.moc"
