#include "EDSDK.h"
#include "SdkTestSupport.h"
#include "Simulator/CameraSimulator.h"
#include "TimeSource.h"

#include <QtTest>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

// The command thread, sequence threads, the movie thread and the main thread call the library at
// the same time; the camera may go away meanwhile. Every call must answer a proper code.
class CameraConcurrencyTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TimeSource::setScale(0.01); }
    void init() { CameraSimulator::instance().reset(); }

    void callsFromSeveralThreadsWhileTheCameraGoesAway()
    {
        SimulatedCameraConfig config;
        config.persistState = false;
        config.pictureWidth = 240;
        config.pictureHeight = 160;
        config.liveViewFramesPerSecond = 0;
        config.processingSeconds = 0.05;
        const int id = CameraSimulator::instance().attachCamera(config);
        OpenedCamera opened;
        QVERIFY(opened.open(id));
        EventRecorder recorder;
        QCOMPARE(recorder.install(opened.camera), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_SaveTo, kEdsSaveTo_Host), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Evf_OutputDevice, kEdsEvfOutputDevice_PC), EDS_ERR_OK);
        QCOMPARE(writeInt(opened.camera, kEdsPropID_Tv, 0x98), EDS_ERR_OK);

        std::mutex codesMutex;
        std::set<EdsError> codes;
        std::atomic<int> finished{0};
        std::atomic<int> rounds{0};
        // Each thread goes on until the camera has gone (or a generous number of rounds).
        auto note = [&](EdsError code) {
            std::lock_guard lock(codesMutex);
            codes.insert(code);
            return code == EDS_ERR_COMM_DISCONNECTED;
        };
        const EdsCameraRef camera = opened.camera;
        std::vector<std::thread> threads;
        threads.emplace_back([&] { // settings, as the command thread reads and writes them
            for (int i = 0; i < 100000; ++i) {
                EdsError e = EDS_ERR_OK;
                readInt(camera, kEdsPropID_Av, &e);
                note(e);
                ++rounds;
                note(writeInt(camera, kEdsPropID_Av, i % 2 ? 0x28 : 0x30));
                readDesc(camera, kEdsPropID_Tv, &e);
                if (note(e))
                    break;
            }
            ++finished;
        });
        threads.emplace_back([&] { // a sequence firing the shutter
            for (int i = 0; i < 100000; ++i) {
                note(EdsSendStatusCommand(camera, kEdsCameraStatusCommand_UILock, 0));
                note(EdsSendCommand(camera, kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_Completely_NonAF));
                note(EdsSendCommand(camera, kEdsCameraCommand_PressShutterButton, kEdsCameraCommand_ShutterButton_OFF));
                if (note(EdsSendStatusCommand(camera, kEdsCameraStatusCommand_UIUnLock, 0)))
                    break;
            }
            ++finished;
        });
        threads.emplace_back([&] { // the movie thread fetching frames
            for (int i = 0; i < 100000; ++i) {
                EdsStreamRef stream = nullptr;
                EdsEvfImageRef image = nullptr;
                EdsCreateMemoryStream(0, &stream);
                EdsCreateEvfImageRef(stream, &image);
                EdsRelease(stream); // the image keeps what it needs
                const bool gone = note(EdsDownloadEvfImage(camera, image));
                EdsRelease(image);
                if (gone)
                    break;
            }
            ++finished;
        });
        threads.emplace_back([&] { // references taken and given up
            for (int i = 0; i < 100000; ++i) {
                EdsCameraListRef list = nullptr;
                if (EdsGetCameraList(&list) == EDS_ERR_OK) {
                    EdsUInt32 count = 0;
                    note(EdsGetChildCount(list, &count));
                    EdsRelease(list);
                }
                if (EdsRetain(camera) != 0xFFFFFFFF)
                    EdsRelease(camera);
                EdsDeviceInfo info;
                if (note(EdsGetDeviceInfo(camera, &info)))
                    break;
            }
            ++finished;
        });

        threads.emplace_back([&] { // the cable is pulled while all this goes on
            while (rounds < 500)
                std::this_thread::yield();
            CameraSimulator::instance().detachCamera(id);
        });

        // Events keep arriving on the main thread meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(finished.load(), 4, 60000);
        for (std::thread &t : threads)
            t.join();
        EdsGetEvent();

        const std::set<EdsError> expected = {EDS_ERR_OK, EDS_ERR_DEVICE_BUSY, EDS_ERR_OBJECT_NOTREADY,
                                             EDS_ERR_COMM_DISCONNECTED};
        for (EdsError code : codes)
            QVERIFY2(expected.count(code), qPrintable(QString::number(code, 16)));
        QVERIFY(codes.count(EDS_ERR_COMM_DISCONNECTED));
        QCOMPARE(recorder.ofKind(RecordedEvent::State, kEdsStateEvent_Shutdown).size(), 1);
    }
};

QTEST_GUILESS_MAIN(CameraConcurrencyTest)
#include "tst_CameraConcurrency.moc"
