#include "CameraTestSupport.h"

#include "Error.h"
#include "KorvelleAssert.h"
#include "LiveViewFrameRateStatistics.h"
#include "NotificationCenter.h"
#include "TimeSource.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace CameraTestSupport;

namespace {
constexpr int LiveViewTimeoutMs = 10000;
}

class TestCameraLiveView : public QObject
{
    Q_OBJECT

    int m_cameraId = 0;
    std::shared_ptr<CameraModel> m_model;
    QList<Error> m_errors;

    void openCamera(double framesPerSecond = 0)
    {
        SimulatedCameraConfig config = SimulatedCameraSetup::smallPictures();
        config.liveViewFramesPerSecond = framesPerSecond;
        config.notReadyFramesAfterStart = 0;
        m_cameraId = CameraSimulator::instance().attachCamera(config);
        QVERIFY(openSession(m_model, hasLiveViewOutput));
        QVERIFY(settle(m_model, m_cameraId));
        CameraSimulator::instance().clearCallLog(m_cameraId);
        m_errors.clear();
    }

    // Sets a live-view property on the camera as if changed there, and waits for the model to hear it.
    void setOnCamera(EdsPropertyID id, EdsInt32 value)
    {
        CameraSimulator::instance().setPropertyValue(m_cameraId, id, value);
        QVERIFY(settle(m_model, m_cameraId));
        CameraSimulator::instance().clearCallLog(m_cameraId);
    }

    void startAndWaitForFrames(int frames = 2)
    {
        QSignalSpy spy(m_model.get(), &CameraModelState::evfImageChanged);
        m_model->startLiveViewMode();
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= frames, LiveViewTimeoutMs);
        QVERIFY(!m_model->evfImage().isNull());
    }

    QStringList log() const { return CameraSimulator::instance().callLog(m_cameraId); }
    QStringList writes() const { return callsOf(log(), {"EdsSetPropertyData"}); }

private slots:
    void initTestCase()
    {
        TimeSource::setScale(0.05);
        collectErrors(m_errors, this);
    }

    void init()
    {
        QVERIFY(startLibrary());
        m_errors.clear();
    }

    void cleanup() { closeCamera(m_model); }

    // Start enables live view in the camera's menu first when needed, keeps the camera's own
    // screen, and stop takes only the computer away, after releasing the depth-of-field preview.
    void startAndStopWriteSequences_data()
    {
        QTest::addColumn<int>("evfMode");
        QTest::addColumn<int>("outputDevice");
        QTest::addColumn<bool>("depthOfFieldPreview");
        QTest::addColumn<QStringList>("startWrites");
        QTest::addColumn<QStringList>("stopWrites");
        QTest::newRow("enabled, camera screen on") << 1 << 1 << false << QStringList{"EdsSetPropertyData(0x500, 3)"}
                                                   << QStringList{"EdsSetPropertyData(0x500, 1)"};
        QTest::newRow("disabled in the menu") << 0 << 0 << false
                                              << QStringList{"EdsSetPropertyData(0x501, 1)", "EdsSetPropertyData(0x500, 2)"}
                                              << QStringList{"EdsSetPropertyData(0x500, 0)"};
        QTest::newRow("depth-of-field preview on") << 1 << 1 << true << QStringList{"EdsSetPropertyData(0x500, 3)"}
                                                   << QStringList{"EdsSetPropertyData(0x504, 0)", "EdsSetPropertyData(0x500, 1)"};
    }

    void startAndStopWriteSequences()
    {
        QFETCH(int, evfMode);
        QFETCH(int, outputDevice);
        QFETCH(bool, depthOfFieldPreview);
        QFETCH(QStringList, startWrites);
        QFETCH(QStringList, stopWrites);
        openCamera(30);
        setOnCamera(kEdsPropID_Evf_Mode, evfMode);
        setOnCamera(kEdsPropID_Evf_OutputDevice, outputDevice);
        QCOMPARE(m_model->evfMode().toInt(), evfMode);

        startAndWaitForFrames();
        QCOMPARE(writes(), startWrites);
        QVERIFY(m_model->isLiveViewModeActive());
        if (depthOfFieldPreview) {
            m_model->changeEvfDepthOfFieldPreview(1);
            QCOMPARE(m_model->evfDepthOfFieldPreview().toInt(), 1); // at once, before the camera answers
            QTRY_VERIFY_WITH_TIMEOUT(writes().contains("EdsSetPropertyData(0x504, 1)"), LiveViewTimeoutMs);
        }

        CameraSimulator::instance().clearCallLog(m_cameraId);
        QElapsedTimer stopping;
        stopping.start();
        m_model->stopLiveViewMode();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLiveViewModeActive(), LiveViewTimeoutMs);
        QCOMPARE(writes(), stopWrites);
        if (depthOfFieldPreview) // the lens gets its moment before the output changes
            QVERIFY(stopping.elapsed() >= TimeSource::realMilliseconds(0.5));
        QTRY_VERIFY(m_model->evfImage().isNull());
        QVERIFY(settle(m_model, m_cameraId)); // the loop has ended
        QVERIFY(m_errors.isEmpty());
    }

    void stopWithoutLiveViewIsReported()
    {
        openCamera();
        m_model->stopLiveViewMode();
        QVERIFY(flushCommands(m_model));
        QVERIFY(writes().isEmpty());
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(m_errors.first().code(), qint64(EDS_ERR_UNIMPLEMENTED));
    }

    // 50 quick tries, then the command goes to the back of the queue and tries again, silently.
    void notReadyFramesAreRetriedThenRequeued()
    {
        openCamera();
        CameraSimulator::instance().failNextFrames(m_cameraId, 60);
        QSignalSpy frames(m_model.get(), &CameraModelState::evfImageChanged);
        m_model->startLiveViewMode();
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isLiveViewModeActive(), LiveViewTimeoutMs);
        m_model->refreshPropertyValue(kEdsPropID_Av); // queued behind the first fetch
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 1, LiveViewTimeoutMs);

        QStringList calls = log();
        calls.removeIf([](const QString &call) {
            return call != "EdsDownloadEvfImage()" && call != "EdsGetPropertySize(0x405)";
        });
        QCOMPARE(calls.indexOf("EdsGetPropertySize(0x405)"), 50);
        QCOMPARE(calls.value(51), "EdsDownloadEvfImage()");
        QVERIFY(m_errors.isEmpty());
    }

    // Reports of the output device while live view runs (the photographer switching the
    // camera's screen) start no second chain. One SDK error ends live view cleanly: the camera
    // stops sending, the model says live view is off, no frame or frame rate stays behind, and
    // the error is reported once. Live view can then be started again.
    void oneFetchChainAndAnErrorStopsLiveView()
    {
        openCamera(30);
        startAndWaitForFrames();
        for (int round = 0; round < 3; ++round) {
            CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_Evf_OutputDevice, 3 - round % 2);
            QSignalSpy frames(m_model.get(), &CameraModelState::evfImageChanged);
            QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, LiveViewTimeoutMs);
        }
        // Each report was read before the two frames that followed it (the queue is first in, first out).
        QVERIFY(m_model->evfFrameRate() > 0);
        CameraSimulator::instance().clearCallLog(m_cameraId);
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsDownloadEvfImage", EDS_ERR_COMM_USB_BUS_ERR);
        QTRY_VERIFY_WITH_TIMEOUT(!m_errors.isEmpty(), LiveViewTimeoutMs);
        QVERIFY(m_model->evfImage().isNull());
        QCOMPARE(m_model->evfFrameRate(), 0.0);
        QVERIFY(!m_model->isLiveViewModeActive());
        QVERIFY(settle(m_model, m_cameraId)); // nothing keeps fetching
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(m_errors.first().code(), qint64(EDS_ERR_COMM_USB_BUS_ERR));
        QCOMPARE(writes(), QStringList{"EdsSetPropertyData(0x500, 1)"});
        QCOMPARE(CameraSimulator::instance().propertyValue(m_cameraId, kEdsPropID_Evf_OutputDevice), 1);
        QVERIFY(!m_model->isLiveViewModeActive());
        QVERIFY(!m_model->isEvfFetchPending());

        startAndWaitForFrames();
        QVERIFY(m_model->isLiveViewModeActive());
        QCOMPARE(m_errors.size(), 1);
    }

    // A camera that stays busy for a while (writing a picture) is waited for as for a frame
    // that is not ready: live view goes on, nothing is reported.
    void busyAnswersAreRetriedLikeNotReady()
    {
        openCamera(30);
        startAndWaitForFrames();
        CameraSimulator::instance().failNextCalls(m_cameraId, "EdsDownloadEvfImage", EDS_ERR_DEVICE_BUSY, 60);
        QTRY_VERIFY_WITH_TIMEOUT(callsOf(log(), {"EdsDownloadEvfImage"}).size() >= 60, LiveViewTimeoutMs);
        QSignalSpy frames(m_model.get(), &CameraModelState::evfImageChanged);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, LiveViewTimeoutMs);
        QVERIFY(m_errors.isEmpty());
        QVERIFY(m_model->isLiveViewModeActive());
        QVERIFY(!m_model->evfImage().isNull());
    }

    // Stopping live view takes the frame rate away with the frame.
    void stoppingClearsTheFrameRate()
    {
        openCamera(30);
        startAndWaitForFrames(3);
        QVERIFY(m_model->evfFrameRate() > 0);
        m_model->stopLiveViewMode();
        QTRY_VERIFY_WITH_TIMEOUT(m_model->evfImage().isNull(), LiveViewTimeoutMs);
        QCOMPARE(m_model->evfFrameRate(), 0.0);
    }

    void noSecondChainDuringRecording()
    {
        openCamera(30);
        startAndWaitForFrames();
        m_model->setIsMovieRecordingInProgress(true);
        QVERIFY(settle(m_model, m_cameraId)); // the loop's last fetch ends; the recorder fetches now
        CameraSimulator::instance().clearCallLog(m_cameraId);
        CameraSimulator::instance().setPropertyValue(m_cameraId, kEdsPropID_Evf_OutputDevice, 2);
        QVERIFY(settle(m_model, m_cameraId));
        QVERIFY(callsOf(log(), {"EdsGetPropertyData"}).contains("EdsGetPropertyData(0x500)"));
        QCOMPARE(callsOf(log(), {"EdsDownloadEvfImage"}).size(), 0);

        QSignalSpy frames(m_model.get(), &CameraModelState::evfImageChanged);
        m_model->setIsMovieRecordingInProgress(false);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, LiveViewTimeoutMs);
    }

    void loopEndsWhenTheSessionCloses()
    {
        openCamera(30);
        startAndWaitForFrames();
        m_model->setIsSessionOpened(false);
        QVERIFY(settle(m_model, m_cameraId));
        m_model->setIsSessionOpened(true); // so that the session can close normally
    }

    // A session closed while a fetch was queued (sleep, a cable pulled) leaves no stale
    // picture, and live view runs again in the next session.
    void liveViewRunsAgainAfterTheSessionReopens()
    {
        openCamera(30);
        startAndWaitForFrames();
        QVERIFY(m_model->isEvfFetchPending());
        m_model->stopSession();
        QVERIFY(m_model->evfImage().isNull());
        QVERIFY(!m_model->isLiveViewModeActive());
        m_model->startSession();
        QTRY_VERIFY_WITH_TIMEOUT(m_model->isSessionOpened() && m_model->areSettingsRead(), LiveViewTimeoutMs);
        if (!m_model->isLiveViewModeActive())
            m_model->startLiveViewMode();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->evfImage().isNull(), LiveViewTimeoutMs);
    }

    // A damaged frame is skipped and the next one fetched; only a run of them stops live view,
    // with one report and without leaving the last good picture on screen.
    void damagedFramesAreSkippedThenReported()
    {
        openCamera(30);
        startAndWaitForFrames();
        CameraSimulator::instance().damageNextFrames(m_cameraId, CameraModel::MaximumConsecutiveBadEvfFrames - 1);
        QSignalSpy frames(m_model.get(), &CameraModelState::evfImageChanged);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, LiveViewTimeoutMs);
        QVERIFY(m_errors.isEmpty());

        CameraSimulator::instance().clearCallLog(m_cameraId);
        CameraSimulator::instance().damageNextFrames(m_cameraId, CameraModel::MaximumConsecutiveBadEvfFrames);
        QTRY_VERIFY_WITH_TIMEOUT(!m_errors.isEmpty(), LiveViewTimeoutMs);
        QVERIFY(settle(m_model, m_cameraId));
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(m_errors.first().domain(), KorvelleErrorDomainName);
        QVERIFY(m_model->evfImage().isNull());
        QCOMPARE(m_model->evfFrameRate(), 0.0);
        // Live view ends on the camera and in the model, so that it can be started again.
        QVERIFY(!m_model->isLiveViewModeActive());
        QCOMPARE(writes(), QStringList{"EdsSetPropertyData(0x500, 0)"});
    }

    void zoomAndPositionAnnouncedOnlyOnChange()
    {
        openCamera();
        QSignalSpy zoom(m_model.get(), &CameraModelState::evfZoomChanged);
        QSignalSpy zoomed(m_model.get(), &CameraModelState::isLiveViewZoomedChanged);
        QSignalSpy position(m_model.get(), &CameraModelState::evfZoomPositionChanged);
        const auto deliver = [this](std::optional<EdsInt32> z, std::optional<QPointF> p) {
            m_model->evfDataChanged({QImage(8, 8, QImage::Format_RGB32), z, p});
        };
        deliver(1, QPointF(0, 0));
        QCOMPARE(zoom.count(), 1); // the first zoom is always stored
        QCOMPARE(zoomed.count(), 0);
        deliver(5, QPointF(100, 50));
        QCOMPARE(zoom.count(), 2);
        QCOMPARE(zoomed.count(), 1);
        QVERIFY(m_model->isLiveViewZoomed());
        QCOMPARE(position.count(), 1);
        deliver(5, QPointF(100, 50)); // a repeat announces nothing
        QCOMPARE(zoom.count(), 2);
        QCOMPARE(position.count(), 1);
        deliver(10, QPointF(100, 50)); // 5x to 10x stays zoomed but the zoom is announced
        QCOMPARE(zoom.count(), 3);
        QCOMPARE(zoomed.count(), 1);
        deliver(1, std::nullopt); // no position counts as the origin
        QCOMPARE(zoomed.count(), 2);
        QVERIFY(!m_model->isLiveViewZoomed());
        QCOMPARE(m_model->evfZoomPosition(), QPointF(0, 0));
        QCOMPARE(position.count(), 2);
    }

    void writesOfZoomPositionAndFocus_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("expectedCall");
        QTest::newRow("position clamped, truncated") << 0 << QVariant(QPointF(-3.7, 120.9)) << "EdsSetPropertyData(0x508, 0, 120)";
        QTest::newRow("zoom 5") << 1 << QVariant(5) << "EdsSetPropertyData(0x507, 5)";
        // A panel's focus button with tag t passes code 10 + t.
        const int lensValues[] = {kEdsEvfDriveLens_Near3, kEdsEvfDriveLens_Near2, kEdsEvfDriveLens_Near1,
                                  kEdsEvfDriveLens_Far1, kEdsEvfDriveLens_Far2, kEdsEvfDriveLens_Far3};
        for (int tag = 0; tag < 6; ++tag)
            QTest::addRow("focus tag %d", tag) << 2 << QVariant(10 + tag)
                                               << QStringLiteral("EdsSendCommand(259, %1)").arg(lensValues[tag]);
    }

    void writesOfZoomPositionAndFocus()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, argument);
        QFETCH(QString, expectedCall);
        openCamera();
        if (kind == 0)
            m_model->changeEvfZoomPosition(argument.toPointF());
        else if (kind == 1)
            m_model->changeEvfZoom(argument.toInt());
        else
            m_model->changeFocusInLiveViewMode(argument.toInt());
        QVERIFY(flushCommands(m_model));
        QVERIFY2(log().contains(expectedCall), qPrintable(log().join(", ")));
    }

    // A drag asks for a new zoom position on every pointer event. One write goes to the camera
    // at a time and only the latest position follows it; the ones in between are never sent.
    void zoomPositionWritesDoNotPileUp()
    {
        openCamera();
        for (int step = 1; step <= 20; ++step)
            m_model->changeEvfZoomPosition(QPointF(10 * step, 5 * step));
        QTRY_VERIFY_WITH_TIMEOUT(writes().contains("EdsSetPropertyData(0x508, 200, 100)"), LiveViewTimeoutMs);
        QVERIFY(settle(m_model, m_cameraId));
        QCOMPARE(writes(), QStringList({"EdsSetPropertyData(0x508, 10, 5)", "EdsSetPropertyData(0x508, 200, 100)"}));

        // Once the camera has them all, the next position is written at once.
        m_model->changeEvfZoomPosition(QPointF(30, 20));
        QVERIFY(flushCommands(m_model));
        QCOMPARE(writes().last(), "EdsSetPropertyData(0x508, 30, 20)");
        QVERIFY(m_errors.isEmpty());
    }

    void focusCodeOutsideTheTableIsAProgrammingError()
    {
        QList<AssertionFailure> failures;
        KorvelleAssert::setHandler([&](const AssertionFailure &f) { failures << f; });
        QCOMPARE(CameraModel::edsEvfDriveLensFromFocusChangeDirection(16), 0);
        KorvelleAssert::resetHandler();
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures.first().message.startsWith("Invalid parameter not satisfying: "));
    }

    // The mean covers the new rate and the 16 kept before it.
    void frameRateIsTheMeanOfAtMostSeventeenRates()
    {
        LiveViewFrameRateStatistics statistics;
        double now = 1000;
        QVERIFY(!statistics.frameDidArrive(now));
        QCOMPARE(*statistics.frameDidArrive(now += 0.5), 2.0);
        for (int frame = 0; frame < 20; ++frame)
            statistics.frameDidArrive(now += 0.1);
        QCOMPARE(qRound(*statistics.frameDidArrive(now += 0.1) * 1000), 10000);
        QCOMPARE(qRound(*statistics.frameDidArrive(now += 0.05) * 1000), qRound((16 * 10.0 + 20) / 17 * 1000));
        QCOMPARE(qRound(*statistics.frameDidArrive(now += 0.05) * 1000), qRound((15 * 10.0 + 2 * 20) / 17 * 1000));
        QVERIFY(!statistics.frameDidArrive(now)); // no gap, no rate
    }
};

QTEST_GUILESS_MAIN(TestCameraLiveView)
#include "tst_CameraLiveView.moc"
